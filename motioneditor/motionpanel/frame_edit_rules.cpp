/*
 * Decides which texts and numbers a frame cell accepts, and reads or changes one angle inside a
 * stored pose. Typed texts go through digitsValue, which the angle, time and focus rules then
 * limit in their own ways: angles out of range are refused, while times are cut to the maximum.
 * The functions keep no state, and a refusal comes back as an empty optional.
 */
#include "motioneditor/motionpanel/frame_edit_rules.h"

#include "motioneditor/motionpanel/motion_panel_rules.h"
#include "common/motor_angle_frame_io.h"

#include <algorithm>
#include <climits>

namespace qor::motion
{

std::optional<int> digitsValue(const QString& text)
{
    long long v = 0;
    for (QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
        // Once v exceeds INT_MAX it stops growing, so it cannot overflow however long the text is.
        // The loop still checks the remaining characters, so a letter after twenty digits is
        // refused.
        if (v <= INT_MAX) v = v * 10 + (ch.unicode() - '0');
    }
    return int(std::min<long long>(v, INT_MAX));
}

std::optional<int> angleFromText(const QString& text)
{
    const std::optional<int> v = digitsValue(text);
    if (!v || *v > kMaxAngle) return std::nullopt;
    return v;
}

std::optional<int> timeFromText(const QString& text)
{
    const std::optional<int> v = digitsValue(text);
    if (!v) return std::nullopt;
    return std::min(*v, kMaxFrameTime);
}

std::optional<int> cellValueFor(int column, int value)
{
    // Refused before the column is looked at, so a negative time is not raised to 0. Columns that
    // are neither angle nor time get nothing either.
    if (value < 0) return std::nullopt;
    if (column >= 1 && column <= kFrameGridAngles) {
        if (value > kMaxAngle) return std::nullopt;
        return value;
    }
    if (column == kFrameGridRunColumn || column == kFrameGridStopColumn)
        return std::min(value, kMaxFrameTime);
    return std::nullopt;
}

int cellIntValue(const QString& text)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    long long v = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        if (v <= INT_MAX) v = v * 10 + (text[i].unicode() - '0');
    // Limited before the sign is applied, so the lowest result is -INT_MAX. "-12ab" gives -12.
    v = std::min<long long>(v, INT_MAX);
    return int(negative ? -v : v);
}

// Works on a decoded copy, so the caller's pose stays as it was. The angle is written without a
// range check; cellValueFor holds that limit.
std::optional<QByteArray> poseWithAngle(const QByteArray& pose, int pair, int angle)
{
    MotorAngleFrame frame;
    if (pair < 0 || !records::readMotorAngleFrame(pose.constData(), int(pose.size()), &frame))
        return std::nullopt;
    // pair counts from 0, and the cast is sound because negative values were refused above.
    if (size_t(pair) >= frame.pairs.size()) return std::nullopt;
    frame.pairs[size_t(pair)].angle = angle;
    return records::writeMotorAngleFrame(frame);
}

std::optional<int> poseAngle(const QByteArray& pose, int pair)
{
    MotorAngleFrame frame;
    if (pair < 0 || !records::readMotorAngleFrame(pose.constData(), int(pose.size()), &frame))
        return std::nullopt;
    if (size_t(pair) >= frame.pairs.size()) return std::nullopt;
    return frame.pairs[size_t(pair)].angle;
}

QString checkedTimeEditText(const QString& text)
{
    if (text.isEmpty()) return QStringLiteral("10");
    const std::optional<int> v = digitsValue(text);
    // "150" becomes "100", while "abc" has no digits value and stays as typed.
    if (v && *v > 100) return QStringLiteral("100");
    return text;
}

} // namespace qor::motion
