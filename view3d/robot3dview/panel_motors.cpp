#include "view3d/robot3dview/panel_motors.h"

#include "view3d/fbxrender/motor_table.h"
#include "view3d/fbxrender/xml_config_reader.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{

int truncated(double v)
{
    if (!std::isfinite(v)) return 0;
    return int(std::clamp(std::trunc(v), -1.0e9, 1.0e9));
}

// Up to three comma-separated numbers of at most 99 characters; missing ones 0.
void readAxis(const std::string& text, float axis[3])
{
    const std::string value = text.substr(0, 99);
    size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        axis[k] = 0.0f;
        if (pos > value.size()) continue;
        const size_t comma = value.find(',', pos);
        axis[k] = float(
            ParseDecimal(value.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos)));
        pos = comma == std::string::npos ? value.size() + 1 : comma + 1;
    }
}

// The name as the panel keeps it (whole characters, at most 59 units) and as it hands it to
// the renderer (the same characters in UTF-8, cut to 59 bytes at a character boundary).
void readName(const std::string& text, PanelMotor* m)
{
    QString name = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (name.size() > PanelMotor::kMaxNameUnits) {
        int cut = PanelMotor::kMaxNameUnits;
        if (name.at(cut - 1).isHighSurrogate()) --cut;
        name.truncate(cut);
    }
    m->name = name;
    QByteArray bytes = name.toUtf8();
    while (bytes.size() > PanelMotor::kMaxNameUnits) {
        // Drop the last character, never part of one.
        qsizetype end = bytes.size() - 1;
        while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        bytes.truncate(end);
    }
    m->modelName = bytes.toStdString();
}

} // namespace

int PanelMotor::axisCode() const
{
    double c = 0.0;
    for (int k = 1; k <= 3; ++k)
        c = double(truncated(double(k) * double(axis[k - 1]) + c));
    return int(c);
}

bool ReadPanelMotors(const std::string& path, std::vector<PanelMotor>* out)
{
    out->clear();
    XmlConfigReader reader(path);
    XmlConfigNode* root = reader.GetRoot();
    if (!reader.loaded() || !root || root->childCount() == 0) return false;
    std::map<int, PanelMotor> byId;
    for (XmlConfigNode* child = root->FirstChild(); child; child = root->NextChild()) {
        if (child->name() != "Motor") continue;
        PanelMotor m;
        m.id = ParseInteger(child->GetAttribute("ID"));
        readName(child->GetAttribute("Name"), &m);
        m.initAngle = ParseInteger(child->GetAttribute("InitAngle"));
        readAxis(child->GetAttribute("Axis"), m.axis);
        m.offset = ParseInteger(child->GetAttribute("Offset"));
        byId.emplace(m.id, std::move(m)); // the first motor with an id wins
    }
    root->ResetCursors();
    for (auto& [id, m] : byId)
        out->push_back(std::move(m));
    return true;
}
