/*
 * Checks the reading of version texts at three levels: from a file path to the finished texts, the
 * text parser alone, and the ELF section reader alone. The first level reads this test binary
 * itself, whose resource is placed by the macro below. The last level builds a tiny image in
 * memory, spoils it in one respect at a time and expects no result, so the bounds checks are
 * exercised without any files on disk.
 */
#include "actionlib/web/version_info.h"

#include "platform/paths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// This test program carries a version resource of its own.
QOR_VERSION_RESOURCE("\\VarFileInfo\\Translation=080404b0 04090000\n"
                     "\\StringFileInfo\\080404b0\\FileDescription=Web helper tests\n"
                     "\\StringFileInfo\\080404b0\\InternalName=web_helpers_tests\n"
                     "\\StringFileInfo\\080404b0\\ProductName=动作工作室\n"
                     "\\StringFileInfo\\080404b0\\ProductVersion=1.0\n"
                     "\\StringFileInfo\\080404b0\\FileVersion=1.0.0.7\n"
                     "\\StringFileInfo\\04090000\\FileVersion=wrong translation\n");

namespace
{

// The translation list names 080404b0 first and 04090000 second. The parser uses just the first,
// so the text filed under 04090000 must not show up.
TEST(VersionInfo, ReadsTheProgramsOwnVersionTexts)
{
    FileVersionStrings texts;
    ASSERT_TRUE(GetFileVersionStrings(QCoreApplication::applicationFilePath(), &texts));
    EXPECT_EQ(texts[FVI_FileDescription], QStringLiteral("Web helper tests"));
    EXPECT_EQ(texts[FVI_InternalName], QStringLiteral("web_helpers_tests"));
    EXPECT_EQ(texts[FVI_ProductName], QString::fromUtf8("动作工作室"));
    EXPECT_EQ(texts[FVI_ProductVersion], QStringLiteral("1.0"));
    EXPECT_EQ(texts[FVI_FileVersion], QStringLiteral("1.0.0.7")); // the first translation's
    EXPECT_EQ(texts[FVI_CompanyName], QString());                 // not in the resource
    EXPECT_EQ(texts[FVI_LegalCopyright], QString());
}

TEST(VersionInfo, FilesWithoutAVersionResourceGiveFalse)
{
    FileVersionStrings texts;
    // Filled beforehand to show that a failed read leaves the caller's texts alone.
    texts[FVI_FileVersion] = QStringLiteral("kept");
    EXPECT_FALSE(GetFileVersionStrings(qor::programPath(QStringLiteral("libQORPlatform.so")), &texts));
    EXPECT_FALSE(GetFileVersionStrings(qor::configIniPath(), &texts)); // not a program
    EXPECT_FALSE(GetFileVersionStrings(QStringLiteral("/no/such/file"), &texts));
    EXPECT_EQ(texts[FVI_FileVersion], QStringLiteral("kept"));
}

TEST(VersionInfo, ResourceTextNeedsATranslationList)
{
    // Upper-case digits pass because the translation is lowered before it becomes part of a key,
    // and a carriage return is cut from the line's end. "0804" is valid hexadecimal but has four
    // digits instead of eight, so it is refused.
    const std::pair<const char*, bool> cases[] = {
        {"\\VarFileInfo\\Translation=080404B0\n\\StringFileInfo\\080404b0\\FileVersion=2\n", true},
        {"\\VarFileInfo\\Translation=080404b0\r\n\\StringFileInfo\\080404b0\\FileVersion=2\r\n", true},
        {"\\StringFileInfo\\080404b0\\FileVersion=2\n", false},
        {"\\VarFileInfo\\Translation=\n", false},
        {"\\VarFileInfo\\Translation=0804\n", false},
        {"\\VarFileInfo\\Translation=zzzzzzzz\n", false},
        {"", false},
    };
    for (const auto& [text, ok] : cases) {
        FileVersionStrings texts;
        EXPECT_EQ(qor::web::parseVersionResource(QByteArray(text), &texts), ok) << text;
        if (ok) {
            EXPECT_EQ(texts[FVI_FileVersion], QStringLiteral("2"));
        }
    }
}

// A small 64-bit ELF image: header, names, the resource, then three section headers.
struct Elf {
    QByteArray bytes;
    int table = 0; // offset of the section headers

    // Writes the low width bytes of v, lowest byte first: 0x1234 with width 2 is stored as 34 12.
    static void put(QByteArray& b, int at, uint64_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            b[at + i] = char(v >> (8 * i));
    }
    // Sets the fields the reader uses, except the link at byte 40, which keeps its value.
    void section(int index, uint32_t name, uint32_t type, uint64_t offset, uint64_t size)
    {
        int at = table + index * 64;
        put(bytes, at, name, 4);
        put(bytes, at + 4, type, 4);
        put(bytes, at + 24, offset, 8);
        put(bytes, at + 32, size, 8);
    }
    Elf()
    {
        // The length is passed because the text holds zero bytes that would end it early. The two
        // names start at offsets 1 and 11, the values given to section() below.
        const QByteArray names("\0.shstrtab\0.qor_version\0", 24);
        const QByteArray resource("\\VarFileInfo\\Translation=080404b0\n");
        bytes = QByteArray(64, 0) + names + resource;
        // 64 header bytes, 24 of names and 34 of resource put the table at 122, and its three
        // entries end the image at 314.
        table = int(bytes.size());
        bytes += QByteArray(3 * 64, 0);
        bytes.replace(0, 4,
                      "\x7f"
                      "ELF");
        bytes[4] = 2;
        bytes[5] = 1;
        put(bytes, 40, uint64_t(table), 8);
        put(bytes, 58, 64, 2);
        put(bytes, 60, 3, 2);
        put(bytes, 62, 1, 2);
        section(1, 1, 3, 64, uint64_t(names.size()));
        section(2, 11, 1, 64 + uint64_t(names.size()), uint64_t(resource.size()));
    }
};

std::optional<QByteArray> readSection(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return qor::web::readElfSection(buffer, QByteArrayLiteral(".qor_version"));
}

TEST(VersionInfo, ElfReaderRefusesMalformedAndTruncatedImages)
{
    const Elf good;
    ASSERT_EQ(readSection(good.bytes), QByteArray("\\VarFileInfo\\Translation=080404b0\n"));

    // Some cases pass one check to reach another: 0xfff0 sections are below the reader's section
    // limit, but their table would need about 4 MB, and names of 1 MiB are just within the size
    // limit but run past the end.
    const std::pair<const char*, std::function<void(Elf&)>> broken[] = {
        {"bad magic", [](Elf& e) { e.bytes[1] = 'X'; }},
        {"32-bit", [](Elf& e) { e.bytes[4] = 1; }},
        {"big-endian", [](Elf& e) { e.bytes[5] = 2; }},
        {"entry size", [](Elf& e) { Elf::put(e.bytes, 58, 40, 2); }},
        {"table past the end", [](Elf& e) { Elf::put(e.bytes, 40, 1u << 30, 8); }},
        {"table offset wraps", [](Elf& e) { Elf::put(e.bytes, 40, ~uint64_t(0) - 10, 8); }},
        {"too many sections", [](Elf& e) { Elf::put(e.bytes, 60, 0xfff0, 2); }},
        {"names index out of range", [](Elf& e) { Elf::put(e.bytes, 62, 7, 2); }},
        {"names past the end", [](Elf& e) { e.section(1, 1, 3, 64, 1u << 20); }},
        {"name offset out of range", [](Elf& e) { e.section(2, 999, 1, 88, 35); }},
        {"contents past the end", [](Elf& e) { e.section(2, 11, 1, 88, 1u << 30); }},
        {"contents offset wraps", [](Elf& e) { e.section(2, 11, 1, ~uint64_t(0), 35); }},
        {"contents too large", [](Elf& e) { e.section(2, 11, 1, 88, (1u << 20) + 1); }},
        {"no contents", [](Elf& e) { e.section(2, 11, 8, 88, 35); }},
        {"extended count of zero", [](Elf& e) { Elf::put(e.bytes, 60, 0, 2); }},
    };
    for (const auto& [what, spoil] : broken) {
        Elf e;
        spoil(e);
        EXPECT_EQ(readSection(e.bytes), std::nullopt) << what;
    }
    // The section table comes last, so every shorter prefix lacks part of it; the longest one
    // tried is 308 of 314 bytes.
    for (int cut = 0; cut < good.bytes.size(); cut += 7)
        EXPECT_EQ(readSection(good.bytes.left(cut)), std::nullopt) << "cut at " << cut;

    Elf extended; // count and names index kept in section 0
    Elf::put(extended.bytes, 60, 0, 2);
    Elf::put(extended.bytes, 62, 0xffff, 2);
    extended.section(0, 0, 0, 0, 3);
    // The link field of section 0 stands in for the names index, as its size field does for the
    // count of 3.
    Elf::put(extended.bytes, extended.table + 40, 1, 4);
    EXPECT_TRUE(readSection(extended.bytes).has_value());
}

} // namespace
