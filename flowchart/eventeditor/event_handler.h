// The event handlers: the infrared and the sonar handler, each with an enabled flag, the bytes of
// its own flow chart (a FlowChartImage), a name and a threshold window with its trigger distance.
//
// Rules:
// - User-interface thread only. A handler owns its threshold window (made by CreateUI as a child
//   of the editor's dialog) and its chart bytes.
// - Byte buffers handed out by GetData, GetUIData and GetChartData are new[] arrays that the
//   caller delete[]s.
// - Without a threshold window the handler still keeps its chart and flag; its record then has no
//   threshold record (T = 0).
#pragma once

#include "flowchart/eventeditor/event_records.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

class QWidget;

namespace qor::events
{

class CEventThresholdWindow;

class CIEventHandler
{
public:
    virtual ~CIEventHandler() = default;

    // Creates the threshold window as a child of parent; false when it exists or cannot be made.
    virtual bool CreateUI(QWidget* parent) = 0;
    virtual void DestroyUI() = 0;
    // The handler record.
    virtual void GetData(char** data, int* length) = 0;
    // Reads a handler record; false (nothing changed) when it is refused. A threshold record whose
    // first word does not match is ignored; C = 0 keeps the chart.
    virtual bool SetData(const char* data, int length) = 0;
    // With a window and a threshold record whose first word equals length: the edit shows the
    // distance.
    virtual void SetUIData(const char* data, int length) = 0;
    // The threshold record and its length; 0 (and no array) without a window.
    virtual int GetUIData(char** data) = 0;
    virtual const char16_t* GetName() = 0;
    virtual QWidget* GetUIWnd() = 0;
    virtual int GetType() = 0;
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // A copy of the bytes becomes the chart (empty for null or 0).
    virtual void SetChartData(const char* data, int length) = 0;
    // A copy of the chart and its length; 0 (and no array) when empty.
    virtual int GetChartData(char** data) = 0;
};

// What both handlers share; a kind adds its type, name and window.
class CEventHandlerBase : public CIEventHandler
{
public:
    ~CEventHandlerBase() override;

    bool CreateUI(QWidget* parent) override;
    void DestroyUI() override;
    void GetData(char** data, int* length) override;
    bool SetData(const char* data, int length) override;
    void SetUIData(const char* data, int length) override;
    int GetUIData(char** data) override;
    const char16_t* GetName() override;
    QWidget* GetUIWnd() override;
    bool IsEnabled() override { return m_enabled; }
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    void SetChartData(const char* data, int length) override;
    int GetChartData(char** data) override;

    // The same without new[] arrays.
    QByteArray record() const;
    QByteArray threshold() const;
    const QByteArray& chart() const { return m_chart; }
    QString name() const { return m_name; }
    CEventThresholdWindow* thresholdWindow() const;

    static constexpr int kMaxNameLength = 259;

protected:
    // The name is the language text of nameText at this moment, cut to kMaxNameLength.
    explicit CEventHandlerBase(const char* nameText);
    virtual CEventThresholdWindow* makeWindow(QWidget* parent) = 0;

private:
    bool m_enabled = false;
    QByteArray m_chart;
    QPointer<CEventThresholdWindow> m_window;
    QString m_name;
};

class CEventHandlerInfrared : public CEventHandlerBase
{
public:
    CEventHandlerInfrared();
    int GetType() override { return Infrared; }

protected:
    CEventThresholdWindow* makeWindow(QWidget* parent) override;
};

class CEventHandlerSonar : public CEventHandlerBase
{
public:
    CEventHandlerSonar();
    int GetType() override { return Sonar; }

protected:
    CEventThresholdWindow* makeWindow(QWidget* parent) override;
};

} // namespace qor::events
