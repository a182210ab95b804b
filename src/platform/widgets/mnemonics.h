#pragma once
// Alt+letter for every window of the application, as the console's users know it: a letter
// that one control owns acts at once (a button is clicked, a check box or radio button
// toggled, a label's buddy focused, a tab selected), so that a key typed right after sees
// the new state; Qt's own mnemonic clicks with an animation about 100 ms later. Among the
// controls that share a letter, those of the page shown come first, then the others in tab
// order, and each press moves the focus to the next of them without clicking anything.

namespace pallidor {

// Installs the dispatcher once on the application object.
void installImmediateMnemonics();

}  // namespace pallidor
