// Shared pieces of the library window's tests: the download tab's fixture (program folder, action
// folder, recording video, list writers), the web double on 8080/8081 of a loopback address of the
// test's own, a window recording what the library window relays (its owner), and ways to reach the
// window's containers and panels.
#pragma once

#include "actionlib/detail/dlg_act_info_panel.h"
#include "actionlib/detail/dlg_act_more_list.h"
#include "actionlib/download/containers.h"
#include "actionlib/download/downloaded_panel.h"
#include "actionlib/home/dlg_unit_group_box.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/window/dlg_act_oper.h"
#include "download_fixture.h"
#include "uibase/resources.h"

#include <QTest>
#include <QUrl>

#include <memory>

namespace windowtest
{

using hometest::deliverPosts;
using hometest::rightHand;
using hometest::shown;

inline const std::string kActList = "/qor/action/getListByPage";
inline const std::string kAppList = "/opencenter/app/accessGetListByPage";

inline void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}
// A tile's own click (its top edge, clear of its buttons).
inline void clickTile(QWidget* tile)
{
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, 4));
}

class WindowTest : public downloadtest::DownloadTest
{
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        startSim();
        owner.onMessage(WM_MSG_DOWNLOAD_APK_CLICKED, [this](WPARAM, LPARAM l) { return takeString(l); });
        owner.onMessage(WM_MSG_UNINSTALL_APP_CLICKED, [this](WPARAM, LPARAM l) { return takeString(l); });
        dlg = std::make_unique<CDlgActOper>();
        dlg->SetOwner(&owner.window());
    }
    void TearDown() override
    {
        dlg.reset();
        DownloadTest::TearDown();
    }

    // The owner frees the strings it receives, as the main frame does, and keeps their texts.
    LRESULT takeString(LPARAM l)
    {
        std::unique_ptr<QString> s(reinterpret_cast<QString*>(l));
        received.push_back(s ? *s : QString());
        return 0;
    }

    // Opens the window without a modal loop (the screenshot test runs it with exec()).
    void open()
    {
        dlg->show();
        deliverPosts();
    }

    template <typename C> C* root(int tab) const
    {
        const auto& stack = dlg->GetStack(tab);
        return stack.empty() ? nullptr : dynamic_cast<C*>(stack.front());
    }
    CDlgActLibPanel* actPanel() const
    {
        return root<CActLibPanelContainer>(CDlgActOper::kTabActionLib)->GetPanel();
    }
    CDlgAppLibPanel* appPanel() const
    {
        return root<CAppLibPanelContainer>(CDlgActOper::kTabAppLib)->GetPanel();
    }
    CActDownloadContainerMangr* downloadTab() const
    {
        return root<CActDownloadContainerMangr>(CDlgActOper::kTabDownload);
    }
    template <typename C> C* top() const { return dynamic_cast<C*>(dlg->GetTopContainer()); }

    void clickTab(int tab)
    {
        click(dlg->GetTabButton(tab));
        deliverPosts();
    }
    // The action home panel's box of this kind (2: the latest updates).
    CDlgActUnitGroupBox* actBox(int kind) const
    {
        for (CDlgUnitGroupBoxBase* b : actPanel()->GetBoxes())
            if (auto* box = dynamic_cast<CDlgActUnitGroupBox*>(b); box && box->GetKind() == kind) return box;
        return nullptr;
    }
    size_t pushedOnto(int tab) const { return dlg->GetStack(tab).size() - 1; }
    // Waits until the posts of a click have passed through the panels and the window.
    bool waitForStack(int tab, size_t size)
    {
        return qor::pumpingWait([&] { return dlg->GetStack(tab).size() == size; }, 20000);
    }

    qor::testing::RecordingMessageTarget owner;
    std::vector<QString> received;
    std::unique_ptr<CDlgActOper> dlg;
};

} // namespace windowtest
