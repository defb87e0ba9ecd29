// Version texts of a program file. A program or library carries them as its version resource:
// the ELF section ".qor_version" written by QOR_VERSION_RESOURCE, a text of lines
//   \VarFileInfo\Translation=080404b0
//   \StringFileInfo\080404b0\FileVersion=1.0.0.1
// (UTF-8; the translation is language and code page as "%04x%04x").
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class QIODevice;

// Puts a version resource into the program or library whose source uses it (once per binary).
#define QOR_VERSION_RESOURCE(text)                                                                           \
    [[gnu::used, gnu::section(".qor_version")]] static const char qor_version_resource[] = text

// The eight texts kept, in the order of the version record.
enum FileVersionField {
    FVI_FileDescription,
    FVI_InternalName,
    FVI_LegalCopyright,
    FVI_OriginalFilename,
    FVI_ProductName,
    FVI_ProductVersion,
    FVI_CompanyName,
    FVI_FileVersion,
    FVI_Count
};
using FileVersionStrings = std::array<QString, FVI_Count>;

// Reads the version resource of the file at path; a name the resource lacks stays empty.
// False when the file has no version resource or the resource has no translation list.
bool GetFileVersionStrings(const QString& path, FileVersionStrings* out);

namespace qor::web
{
// The bytes of the named section of a 64-bit little-endian ELF file; nothing when the file is
// not such a file, is cut short, or has no such section with contents (at most 1 MiB).
std::optional<QByteArray> readElfSection(QIODevice& file, const QByteArray& name);
// Reads a version resource text into out; false without a translation list.
bool parseVersionResource(const QByteArray& resource, FileVersionStrings* out);
} // namespace qor::web
