// Pictures from the resources of the library that builds this code in. Each library compiles
// its pictures into its Qt resources as "<module>/<type>/<id>" (for example
// ":/QORActionLib/PNG/1203") and names its module once when it loads.
#pragma once

#include "common/qor_types.h"

#include <QImage>
#include <QString>

#include <memory>

class QIODevice;

// Sets the resource module of this library's copy of the web layer (":/QORLogin", ...).
void SetResourceModule(const QString& prefix);
QString ResourceModule();

// Reads picture <module>/<type>/<id> into *out. False when out is null or the resource is
// missing or not a picture.
bool LoadImageFromResource(QImage* out, UINT id, const QString& type);
// A new picture read from the stream's remaining bytes; null when they are not a picture.
std::unique_ptr<QImage> CreateImageFromStream(QIODevice* stream);
