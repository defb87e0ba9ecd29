// Shared pieces of the detail view's and the paged list's tests: the home panels' fixture (program
// folder, action folder, web double, library window, current user, steppable clock) and a video
// surface that records what it was asked to play.
#pragma once

#include "actionlib/detail/video_surface.h"
#include "home_fixture.h"

#include <QPainter>
#include <QWidget>

namespace detailtest
{

// Paints a dark frame with the address it was given, as a player would show a first frame.
class RecordingVideo : public IVideoSurface
{
public:
    explicit RecordingVideo(QWidget* parent) : m_widget(new Frame(parent)) {}
    QWidget* Widget() override { return m_widget; }
    void SetUrl(const QString& url) override
    {
        m_url = url;
        ++m_calls;
        m_widget->update();
    }
    QString GetUrl() const override { return m_url; }
    QString ErrorText() const override { return {}; }
    int Calls() const { return m_calls; }

private:
    struct Frame : QWidget {
        using QWidget::QWidget;
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.fillRect(rect(), QColor(0x20, 0x28, 0x30));
            p.setPen(QColor(0x1880C4));
            p.setBrush(QColor(0x1880C4));
            const QPoint c = rect().center();
            const QPolygon play({c + QPoint(-20, -26), c + QPoint(-20, 26), c + QPoint(26, 0)});
            p.drawPolygon(play);
        }
    };
    QWidget* m_widget;
    QString m_url;
    int m_calls = 0;
};

class DetailTest : public hometest::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        SetVideoSurfaceFactoryForTesting([this](QWidget* parent) {
            auto v = std::make_unique<RecordingVideo>(parent);
            video = v.get();
            return v;
        });
    }
    void TearDown() override
    {
        SetVideoSurfaceFactoryForTesting(nullptr);
        HomeTest::TearDown();
    }

    // The catalogue's action as the service lists it.
    ActItemData action(int id) const
    {
        const Json::Value a = entry(id);
        ActItemData i;
        i.nItemId = a["id"].asUInt();
        i.sName = QString::fromStdString(a["name"].asString());
        i.sDesc = QString::fromStdString(a["desc"].asString());
        i.sImageUrl = QString::fromStdString(a["image_url"].asString());
        i.sVideoUrl = QString::fromStdString(a["video_url"].asString());
        i.sDownloadUrl = QString::fromStdString(a["package_url"].asString());
        i.nType = a["type"].asInt();
        i.nTimeLen = a["time"].asInt();
        return i;
    }

    RecordingVideo* video = nullptr;
};

} // namespace detailtest
