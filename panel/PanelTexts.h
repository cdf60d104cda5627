// SPDX-License-Identifier: MIT
#pragma once

// Every fixed text the panel shows: display words and operator messages.
namespace panel_text {

inline constexpr char kOnLine[] = "ON Line";
inline constexpr char kOffLine[] = "OFF Line";

inline constexpr char kPortRejected[] = "Please enter a positive integer.";
inline constexpr char kOutOfMemory[] = "Out of memory.";
inline constexpr char kUnableToConnect[] = "Unable to connect to server.";
inline constexpr char kPasswordError[] = "Password Error";
inline constexpr char kPasswordErrorCaption[] = "Warning";
inline constexpr char kSocketStartFailed[] = "Unable to initialize socket library.";

// The factory address of a new module. Nothing connects to it by itself: the operator
// has to press Connect.
inline constexpr char kFactoryAddress[] = "192.168.1.70";

}  // namespace panel_text
