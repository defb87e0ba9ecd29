// Pictures from the resources of the library that builds this code in. A library keeps them in
// its resource module (named after its file, uibase/resources.h) as
// "<type in lower case>/<id>.png": a "PNG" resource 1203 of QORActionLib is
// ":/qor/QORActionLib/png/1203.png".
#pragma once

#include "common/qor_types.h"

#include <QImage>
#include <QString>

#include <memory>

class QIODevice;

// Reads picture id of the given type into *out: from the calling thread's current resource
// module when a resource guard set one and it has the picture, else from the module of the
// library itself. False when out is null or no such picture can be read.
bool LoadImageFromResource(QImage* out, UINT id, const QString& type);
// A new picture read from the stream's remaining bytes; null when they are not a picture.
std::unique_ptr<QImage> CreateImageFromStream(QIODevice* stream);
