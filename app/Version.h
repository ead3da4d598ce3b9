/*
 * Holds the version string that the command line's --version prints.
 */
#pragma once
inline constexpr const char* kBrawlIsleVersion = "0.1.0";
