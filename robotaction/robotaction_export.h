#pragma once

// Symbols of the action-editing component's library (QORRobotAction) beyond its factory.
#define QOR_ROBOTACTION_EXPORT __attribute__((visibility("default")))
