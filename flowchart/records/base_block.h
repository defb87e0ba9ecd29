// One command box of a chart: its place, texts, node id, type, sub-page, data and ports.
#pragma once

#include "flowchart/records/port_info.h"

namespace qor::records
{

class CBaseBlock : public CRawData
{
public:
    static constexpr size_t kTextUnits = 50;
    // Bytes after the port list: x, y, name, description, node id, type, sub-page id, data length.
    static constexpr int kFixedTail = 224;

    // A new box: at (0, 0), no texts, node id 0, type Motion, no sub-page, no data, and the ports
    // OnStart in (0), OnCancel in (1), OnStop out (2).
    CBaseBlock();
    // The root box of a chart, which owns page 0 and is never written. Its two ports keep the ids
    // that OnStart and OnStop have on every other box (0 and 2), so that the entry and exit
    // terminals carry the same point ids on every page.
    static CBaseBlock makeRoot();

    bool GetRawData(char** data, unsigned* length) override;
    // Reads a box record; on refusal the box is unchanged.
    bool SetRawData(const char* data, int length) override;
    void write(ByteWriter& w) const;
    QByteArray toBytes() const;

    // The box's data (a timeline image, or a logic or voice payload): a copy; 0 bytes: none.
    void SetBoxData(const char* bytes, int len);
    void SetBoxData(const QByteArray& bytes) { data_ = bytes; }
    // *len receives the length; when it is not 0, *bytes a new array copy (delete[]).
    void GetBoxData(char** bytes, int* len) const;
    const QByteArray& boxData() const { return data_; }

    QString nameText() const { return fixedText(name, kTextUnits); }
    void setNameText(const QString& text) { setFixedText(name, kTextUnits, text); }
    QString descriptionText() const { return fixedText(description, kTextUnits); }
    void setDescriptionText(const QString& text) { setFixedText(description, kTextUnits, text); }

    int32_t x = 0, y = 0; // page coordinates of the node
    char16_t name[kTextUnits] = {};
    char16_t description[kTextUnits] = {};
    int32_t nodeId = 0;    // unique over the chart's pages; 0: not yet given
    int32_t type = Motion; // BlockType
    int32_t subPageId = 0; // the page this box owns; 0: none
    CPortInfoManager ports;

private:
    QByteArray data_;
};

} // namespace qor::records
