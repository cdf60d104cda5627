// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Shows what --help or --version has to say, from a program that has no console of its own: on
// its standard output when that leads somewhere (redirected to a file or a pipe), else in the
// console of the program that started it, else in a message box. Lines end in CR LF.
void ShowText(const std::string& text);
