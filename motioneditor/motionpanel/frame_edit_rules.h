// The rules of the motion panel's frame edits, without windows: what a typed, batch or pasted
// value may be, and a pose with one angle changed.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qor::motion
{

constexpr int kMaxAngle = 240;
constexpr int kMaxFrameTime = 65535;

// The texts of the cells and the batch dialog: digits only, an empty text reading 0. Larger
// numbers than an int holds read as INT_MAX. Nothing for any other text ("-5", "abc", " 7").
std::optional<int> digitsValue(const QString& text);
// An angle typed into a cell: digits only and at most 240.
std::optional<int> angleFromText(const QString& text);
// A time typed into a cell: digits only; above 65535 it becomes 65535.
std::optional<int> timeFromText(const QString& text);
// A value set into a cell of column 1 to 22 by the batch change or a paste: an angle of 0 to 240,
// or a time of 0 or more, 65535 at most. Nothing when refused (negative, an angle above 240).
std::optional<int> cellValueFor(int column, int value);
// The integer value of a cell's text as the copy reads it: an optional sign and the leading
// digits; 0 for a text without them ("abc").
int cellIntValue(const QString& text);

// The pose with the angle of pair `pair` replaced; nothing when the pose has no such pair (a
// frame of fewer pairs than the column).
std::optional<QByteArray> poseWithAngle(const QByteArray& pose, int pair, int angle);
// The angle of pair `pair` of the pose; nothing when it has no such pair.
std::optional<int> poseAngle(const QByteArray& pose, int pair);

// The time edits when they lose the focus: empty becomes "10", above 100 "100"; otherwise the
// text stays.
QString checkedTimeEditText(const QString& text);

} // namespace qor::motion
