// Catching the system message boxes a call shows on the test's own thread.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

namespace zt {

struct SeenBox {
    std::wstring caption;
    std::wstring text;     // the static text control 0xFFFF
    HICON icon = nullptr;  // the icon control 1088, null when there is none
    HWND owner = nullptr;
};

// Runs fn on this thread. Every "#32770" box activated meanwhile is read, recorded and answered
// with the command answer. A watchdog closes a box nobody answers after about 5 s (the
// test then sees timedOut). Returns what fn returned.
class BoxCatcher {
public:
    explicit BoxCatcher(int answer = IDOK) : answer(answer) {}
    // The n-th box gets answers[n]; boxes past the end get the last one.
    explicit BoxCatcher(std::vector<int> answers)
        : answer(answers.empty() ? IDOK : answers.back()), sequence(std::move(answers)) {}
    int Run(const std::function<int()>& fn);
    std::vector<SeenBox> boxes;
    bool timedOut = false;
    // The answer for the next box.
    int NextAnswer() const;
private:
    int answer;
    std::vector<int> sequence;
};

} // namespace zt
