// Visibility of the classes QORMotionEditor exports (the timeline dialogs). Its factory is
// declared in common/motion_editor.h with the cross-library mark.
#pragma once

#define QOR_MOTIONEDITOR_EXPORT __attribute__((visibility("default")))
