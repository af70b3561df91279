#pragma once

// What the app says of itself in links and mails.
namespace AppInfo {
inline constexpr const char* kProductName = "Tidyvale";
inline constexpr const char* kVersion = "1.0";
}  // namespace AppInfo
