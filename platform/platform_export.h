/*
 * Keeps marked symbols exported even when the build hides symbols by default.
 */
#pragma once

#if defined(QOR_PLATFORM_LIBRARY)
#define QOR_PLATFORM_EXPORT __attribute__((visibility("default")))
#else
#define QOR_PLATFORM_EXPORT __attribute__((visibility("default")))
#endif
