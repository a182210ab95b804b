#pragma once
// What the program sets up once its application object exists, before any window: the title,
// the icon of every window, Qt's own texts in German, Alt+letter acting at once, no lookup of
// the desktop's network proxy, and no end when the last window closes. The test programs call
// it too, so that their windows behave as the program's.

namespace pallidor {

void setUpApplication();

}  // namespace pallidor
