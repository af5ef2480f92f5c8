#pragma once
// Every test program checks after each test that the test left nothing
// behind for the next one: no window, no running timer, no call still
// queued on the event loop, and the program's shared state as it was at the
// start. A finding fails the test that left it. What the program stored in
// its settings file as it ran and closed (placements, column widths, the
// configuration) is put back to the fresh start's after every test.
#include <QStringList>

#include <memory>
#include <vector>

namespace zel::test {

struct Watched;
struct StoredSettings;

// What a test left behind, measured against a fresh start.
class LeftoverCheck {
public:
    // Resets the core's shared state and takes it as the reference.
    LeftoverCheck();
    ~LeftoverCheck();
    // The windows still alive, the timers still running (on the application,
    // the main thread and the windows), the calls still queued with no object
    // to die with (dropped as they are counted), the shared state that differs.
    QStringList Find();
    // Stops those timers, deletes those windows, puts the state back.
    void Clear();
    // Puts the settings file back as it was when the check was made: the
    // values added since removed, those changed or removed written again.
    void PutSettingsBack();

private:
    std::unique_ptr<std::vector<Watched>> state_;
    std::unique_ptr<StoredSettings> settings_;
};

// Adds the check to the test program's listeners (after the printer, so that
// its failures are reported with the test).
void InstallTestHygiene();

} // namespace zel::test
