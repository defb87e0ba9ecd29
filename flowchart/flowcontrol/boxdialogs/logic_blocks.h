// The settings windows embedded in logic and voice nodes (IQORLogicBlock, IQORVoiceBlock):
//
//   CQORIfLogicDlgContainer     if     template 16008: a "Setting" button that runs the if dialog
//   CQORForLogicDlgContainer    for    template 16009: a "Setting" button that runs the for dialog
//   CQORSwitchLogicDlg          switch template 16011: the list of cases, edited in place
//   CQORVoiceBlockDlgContainer  voice  template 16013: the text to speak, edited in place
//
// Each window's one control fills it at whatever size the node gives it. The templates are this
// library's; the if and for dialogs are the resource library's. The rules of the interfaces
// (logic_block.h) hold; the settings themselves are in ../boxsettings.
//
// Rules: user-interface thread only. A block whose node goes away is ended with Release; a
// window destroyed with its parent leaves the block without a window (GetCWnd answers null).
#pragma once

#include "flowchart/flowcontrol/boxsettings/for_settings.h"
#include "flowchart/flowcontrol/boxsettings/if_settings.h"
#include "flowchart/flowcontrol/boxsettings/switch_settings.h"
#include "flowchart/flowcontrol/boxsettings/voice_settings.h"
#include "flowchart/flowcontrol/boxdialogs/block_window.h"
#include "flowchart/flowcontrol/interfaces/logic_block.h"

#include <QPointer>

#include <cstdint>

class QPlainTextEdit;

namespace qor::flow
{

class CQOREditListBox;

// What the four windows share: the window, the settings and the plain operations.
template <class Interface, class Settings, class Notify> class EmbeddedBlock : public Interface
{
public:
    EmbeddedBlock() : m_settings(this) {}
    virtual ~EmbeddedBlock() { delete m_window; }
    EmbeddedBlock(const EmbeddedBlock&) = delete;
    EmbeddedBlock& operator=(const EmbeddedBlock&) = delete;

    void Release() override { delete this; }
    QWidget* GetCWnd() override { return m_window; }
    bool GetData(char** data, int* length) override { return handOut(m_settings.data(), data, length); }
    bool SetData(const char* data, int length) override
    {
        if (!m_settings.setData(data, length)) return false;
        showSettings();
        return true;
    }
    void SetId(int nodeId) override { m_settings.setNodeId(nodeId); }

    const Settings& settings() const { return m_settings; }

protected:
    // Stores the notify and builds the window as a child of parent, not shown yet; false when the
    // window exists or cannot be built.
    bool createWindow(QWidget* parent, Notify* notify, UINT templateId, int controlId)
    {
        if (m_window) return false;
        m_settings.setNotify(notify);
        auto* window = new BlockWindow(parent);
        if (!window->build(templateId, controlId)) {
            delete window;
            return false;
        }
        m_window = window;
        return true;
    }
    // The window shows the settings (after SetData); nothing for a window that shows none.
    virtual void showSettings() {}

    Settings m_settings;
    QPointer<BlockWindow> m_window;
};

class CQORIfLogicDlgContainer : public EmbeddedBlock<IQORLogicBlock, IfSettings, IQORLogicBlockNotify>
{
public:
    static constexpr UINT IDD = 16008;
    static constexpr int IDC_BTN_SETTING = 16007;

    bool Create(QWidget* parent, IQORLogicBlockNotify* notify) override;
    int GetKind() override { return records::If; }

    // The "Setting" button: runs the if dialog and takes what it gives, or shows why not.
    void OnSetting();
};

class CQORForLogicDlgContainer : public EmbeddedBlock<IQORLogicBlock, ForSettings, IQORLogicBlockNotify>
{
public:
    static constexpr UINT IDD = 16009;
    static constexpr int IDC_BTN_SETTING = 16008;

    bool Create(QWidget* parent, IQORLogicBlockNotify* notify) override;
    int GetKind() override { return records::For; }

    // The "Setting" button: runs the for dialog and takes what it gives.
    void OnSetting();
};

class CQORSwitchLogicDlg : public EmbeddedBlock<IQORLogicBlock, SwitchSettings, IQORLogicBlockNotify>
{
public:
    static constexpr UINT IDD = 16011;
    static constexpr int IDC_LIST_CASES = 17001;

    bool Create(QWidget* parent, IQORLogicBlockNotify* notify) override;
    int GetKind() override { return records::Switch; }

    CQOREditListBox* list() const;

protected:
    void showSettings() override;

private:
    // A refused case that another case holds already: a short tip at its row says so.
    void tellDuplicate(int row, const QString& text);
};

class CQORVoiceBlockDlgContainer : public EmbeddedBlock<IQORVoiceBlock, VoiceSettings, IQORVoiceBlockNotify>
{
public:
    static constexpr UINT IDD = 16013;
    static constexpr int IDC_EDIT_TEXT = 16010;

    bool Create(QWidget* parent, IQORVoiceBlockNotify* notify) override;
    int GetKind() override { return records::Input; }

    QPlainTextEdit* edit() const;

protected:
    void showSettings() override;
};

// A new block without a window for a logic kind (If, For, Switch); null for another kind.
IQORLogicBlock* newLogicBlock(uint32_t kind);

} // namespace qor::flow
