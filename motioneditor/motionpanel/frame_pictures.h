// The frame pictures of the motion layer, without windows: the 128 x 128 picture made from the 3D
// view's pixels, the files "Robot/ActionList/<box folder>/Group<G>/Frame<F>.bmp" under the program
// folder (the box folder "Motion<A>" or "<chart key>/Motion<A>", common/motion_pictures.h), the check that
// decides a picture run, and the event that paces a run.
//
// Rules: the file functions run on any thread but are used from the user-interface thread; a
// folder that cannot be made or a file that cannot be written is not reported (the frame simply
// has no picture until a later capture).
#pragma once

#include "motioneditor/records/action_block_data.h"

#include <QImage>
#include <QString>

#include <condition_variable>
#include <mutex>

namespace qor::motion
{

constexpr int kFramePictureSize = 128;

// The picture of a view's pixels: width x height RGBA bytes, rows from the bottom of the view up
// (the fourth byte is dropped). Stood upright, 24-bit RGB, scaled to 128 x 128 by nearest pixel.
// A null image for no pixels or an empty size.
QImage framePictureFromViewport(const unsigned char* rgba, int width, int height);
// Saves the picture as a 24-bit BMP at path, replacing an older file; false when it cannot.
bool saveFramePicture(const QImage& picture, const QString& path);
// The picture at path; a null image when the file is missing or no readable BMP.
QImage loadFramePicture(const QString& path);

// The picture file of a frame of the motion box whose picture folder is boxFolder
// (records::MotionBoxPictureFolder); the folders below "Robot" are made on the way when missing.
// Empty for an empty box folder.
QString framePicturePath(const QString& boxFolder, int groupId, int frameId);

// The number of frames (blocks) of every group of the data; 0 for null.
int frameCount(const records::CActionBlockDataManager* data);
// Whether every group that holds a frame has its picture folder in the box's folder. Groups
// without frames never get a folder, so they are left out; false when the data holds no group.
bool allGroupFoldersExist(const records::CActionBlockDataManager* data, const QString& boxFolder);
// Whether a hand-over of this data starts a picture run: a known action id (not -1), at least
// one frame, and a group holding frames whose folder is missing from the box's folder.
bool needsPictureRun(const records::CActionBlockDataManager* data, int actionId, const QString& boxFolder);

// A manual-reset event: set() wakes every wait() and stays set until reset().
class CaptureEvent
{
public:
    void set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_set = true;
        }
        m_cv.notify_all();
    }
    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_set = false;
    }
    bool isSet() const
    {
        std::lock_guard lock(m_mutex);
        return m_set;
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_set; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set = true;
};

} // namespace qor::motion
