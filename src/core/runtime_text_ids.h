#pragma once
// Numbers of the string resources that the program's windows build their
// run-time texts from (texts the Parts give no number of their own), so that
// a language module translates them as it does every numbered string. The
// Polish texts are in resources/strings/runtime_texts.txt.
namespace zel {

// The status bar's port field.
constexpr int kNoPortText = 65300;  // "Brak portu"
constexpr int kModemOnText = 65301; // "Modem na " + the modem port's name

} // namespace zel
