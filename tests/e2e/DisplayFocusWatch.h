// Which windows held the display's keyboard while a story watched.
#pragma once

#include "UserHand.h"

#include <windows.h>

#include <fstream>
#include <string>

// The windows that held the display's keyboard while it watched, sampled by
// a shell loop on the display (the system tells no other process its
// changes of the front): the classes of those of another program than
// vonari.exe.
class DisplayFocusWatch {
public:
    // `folder`: a scratch folder on the Z: drive, with its final backslash.
    DisplayFocusWatch(UserHand& hand, const std::string& folder) : hand_(hand), folder_(folder) {
        ::CreateDirectoryA(folder_.c_str(), nullptr);
        const std::string unix = UnixPathOf(folder_);
        started_ = !unix.empty() &&
                   hand_.Shell("cd '" + unix + "' && rm -f stop held held.tmp && " +
                               "{ while [ ! -e stop ]; do xdotool getwindowfocus 2>/dev/null; done | sort -u > held.tmp;" +
                               " mv held.tmp held; } >/dev/null 2>&1 &");
    }
    ~DisplayFocusWatch() {
        if (started_) hand_.Shell("touch '" + UnixPathOf(folder_) + "stop'");
    }
    DisplayFocusWatch(const DisplayFocusWatch&) = delete;
    DisplayFocusWatch& operator=(const DisplayFocusWatch&) = delete;

    bool Started() const { return started_; }
    // Ends the watch; "-" when it could not tell.
    std::string Others() {
        const std::string unix = UnixPathOf(folder_);
        started_ = false;
        if (!hand_.Shell("cd '" + unix + "' && touch stop && while [ ! -e held ]; do sleep 0.05; done && " +
                         "for w in $(cat held); do xprop -id \"$w\" WM_CLASS 2>/dev/null | " +
                         "sed -n 's/^WM_CLASS[^=]*= \"\\([^\"]*\\)\".*/\\1/p'; done | grep -v '^vonari.exe$' > others; true")) {
            return "-";
        }
        std::string others, line;
        {
            std::ifstream in(folder_ + "others");
            while (std::getline(in, line)) others += (others.empty() ? "" : ", ") + line;
        }
        hand_.Shell("cd '" + unix + "' && rm -f stop held others");
        ::RemoveDirectoryA(folder_.c_str());
        return others;
    }

private:
    UserHand& hand_;
    std::string folder_;
    bool started_ = false;
};
