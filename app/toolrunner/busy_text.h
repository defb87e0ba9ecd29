// A text over a busy progress bar (a bar without a range draws no text of its own).
//
// Rules: user-interface thread only; the label is the bar's child, covers it whatever its size
// and takes no clicks.
#pragma once

#include "app/toolrunner/toolrunner_export.h"

class QLabel;
class QProgressBar;

QOR_TOOLRUNNER_EXPORT QLabel* AddBusyText(QProgressBar* bar);
