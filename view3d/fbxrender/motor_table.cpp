/*
 * Turns the XML motor table into MotorSpec entries, with number parsing that yields 0 for bad text
 * instead of failing. ReadMotorTable walks the root's children and passes attribute texts to the
 * Parse functions, which share numberPart to strip what std::from_chars does not accept.
 */
#include "view3d/fbxrender/motor_table.h"

#include "view3d/fbxrender/xml_config_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace
{

// The number part of text: blanks skipped, a leading '+' dropped.
std::string_view numberPart(const std::string& text)
{
    std::string_view v(text);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    // std::from_chars takes a minus sign but no plus sign or leading blanks, so "  +12.5" is
    // handed on as "12.5".
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    return v;
}

int clampToInt(double v)
{
    if (!std::isfinite(v)) return 0;
    // Clamped while still a double, since converting an out-of-range double to int is undefined;
    // -1.7 becomes -1.
    return int(std::clamp(std::trunc(v), -1.0e9, 1.0e9));
}

} // namespace

double ParseDecimal(const std::string& text)
{
    std::string_view v = numberPart(text);
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}

int ParseInteger(const std::string& text)
{
    std::string_view v = numberPart(text);
    long long value = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc()) return 0;
    // Values beyond int but within long long are clamped to the int limits; longer ones already
    // returned 0 above.
    return int(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

int ParseAxisCode(const std::string& axis)
{
    std::string text = axis.substr(0, 99);
    int64_t code = 0;
    size_t pos = 0;
    for (int k = 1; k <= 3 && pos <= text.size(); ++k) {
        size_t comma = text.find(',', pos);
        std::string part = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        // "0,-1,0" gives 1*0 + 2*(-1) + 3*0 = -2. With parts limited to 1e9 the sum stays within
        // 6e9, which needs the 64 bits.
        code += int64_t(k) * clampToInt(ParseDecimal(part));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return int(std::clamp<int64_t>(code, INT32_MIN, INT32_MAX));
}

bool ReadMotorTable(const std::string& path, std::vector<MotorSpec>& out)
{
    out.clear();
    XmlConfigReader reader(path);
    XmlConfigNode* root = reader.GetRoot();
    // A root that has children but no "Motor" among them passes this check, so the result can be
    // true with out empty.
    if (!reader.loaded() || !root || root->childCount() == 0) return false;
    for (XmlConfigNode* child = root->FirstChild(); child; child = root->NextChild()) {
        if (child->name() != "Motor") continue;
        MotorSpec m;
        m.id = ParseInteger(child->GetAttribute("ID"));
        m.name = child->GetAttribute("Name");
        m.initAngle = float(ParseDecimal(child->GetAttribute("InitAngle")));
        m.offset = float(ParseDecimal(child->GetAttribute("Offset")));
        m.axisCode = ParseAxisCode(child->GetAttribute("Axis"));
        out.push_back(std::move(m));
    }
    root->ResetCursors();
    return true;
}
