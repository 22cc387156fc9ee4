// Release identity: the constants every window, record and support file quotes.
// Compile-time constants; safe on any thread.
#pragma once

#include "corvane_pro/build_config.h"

namespace corvane {

inline constexpr const char* PRODUCT_NAME = "Corvane Pro";
inline constexpr const char* APPLICATION_VERSION = "1.1.0";
inline constexpr const char* DISPLAY_VERSION = "Version 1.1";
inline constexpr const char* BUILD_VERSION = "Private Beta 1  \u2022  Build 50.6";
inline constexpr const char* RELEASE_NAME = "Corvane Pro 1.1 \u2014 Private Beta 1";
inline constexpr const char* RELEASE_ID = "corvane-pro-1.1-private-beta-1-build-50.6";
inline constexpr const char* LEGAL_VERSION = "private-beta-1-2026-08-17";
// A deployment setting, chosen when the build is configured (CORVANE_SUPPORT_EMAIL).
inline constexpr const char* SUPPORT_EMAIL = CORVANE_SUPPORT_EMAIL;
inline constexpr const char* ORGANIZATION_NAME = "Corvane Pro";

}  // namespace corvane
