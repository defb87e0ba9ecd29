#include "motioneditor/motionpanel/frame_pictures.h"

#include "motioneditor/records/picture_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace qor::motion
{

QImage framePictureFromViewport(const unsigned char* rgba, int width, int height)
{
    if (!rgba || width <= 0 || height <= 0) return {};
    // The buffer's first row is the bottom of the view: mirrored, it stands upright.
    const QImage view(rgba, width, height, qsizetype(width) * 4, QImage::Format_RGBA8888);
    return view.mirrored()
        .convertToFormat(QImage::Format_RGB888)
        .scaled(kFramePictureSize, kFramePictureSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool saveFramePicture(const QImage& picture, const QString& path)
{
    if (picture.isNull() || path.isEmpty()) return false;
    // RGB888 has no alpha, so the BMP writer gives 24 bits per pixel.
    const QImage rgb =
        picture.format() == QImage::Format_RGB888 ? picture : picture.convertToFormat(QImage::Format_RGB888);
    return rgb.save(path, "BMP");
}

QImage loadFramePicture(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
    QImageReader reader(path, "BMP");
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

QString framePicturePath(const QString& boxFolder, int groupId, int frameId)
{
    if (boxFolder.isEmpty()) return {}; // never a folder at the file system's root
    const QString folder = records::MotionGroupPictureFolder(boxFolder, groupId);
    // The folders below "Robot"; a failure shows later as a picture that cannot be saved.
    QDir().mkpath(folder);
    return folder + QStringLiteral("/Frame%1.bmp").arg(frameId);
}

int frameCount(const records::CActionBlockDataManager* data)
{
    int count = 0;
    if (data)
        for (int g = 0; g < data->GroupCount(); ++g)
            count += data->GroupAt(g)->BlockCount();
    return count;
}

bool allGroupFoldersExist(const records::CActionBlockDataManager* data, const QString& boxFolder)
{
    if (!data || data->GroupCount() == 0) return false;
    for (int g = 0; g < data->GroupCount(); ++g) {
        const records::CActionBlockGroupManager* group = data->GroupAt(g);
        if (group->BlockCount() == 0) continue;
        if (!QFileInfo(records::MotionGroupPictureFolder(boxFolder, group->id)).isDir()) return false;
    }
    return true;
}

bool needsPictureRun(const records::CActionBlockDataManager* data, int actionId, const QString& boxFolder)
{
    return actionId != -1 && frameCount(data) > 0 && !allGroupFoldersExist(data, boxFolder);
}

} // namespace qor::motion
