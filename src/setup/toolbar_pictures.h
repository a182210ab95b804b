#pragma once

#include <QIcon>

// The pictures of the main window's tool bar, in the order of its image list.
enum class ToolbarPicture {
    Locked = 0,
    Mailbox = 1,
    Prompt = 2,
    Magnifier = 3,
    Unlocked = 4,
    Keyboard = 5
};

// Drawn as vector art, so every size renders crisply; nominal size 32 x 32.
QIcon toolbarIcon(ToolbarPicture picture);
QIcon programIcon();
