#pragma once
// What the program sets up once its application object exists, before any window: the icon
// of every window, Qt's own texts in German, and Alt+letter acting at once. The test programs
// call it too, so that their windows behave as the program's.

namespace pallidor {

void setUpApplication();

}  // namespace pallidor
