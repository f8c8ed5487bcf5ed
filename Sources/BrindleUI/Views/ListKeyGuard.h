#pragma once

class QComboBox;

// Return, Enter and Escape pressed in a pop-up button's open list close the list and end there:
// Return picks the item, Escape keeps the old one. Left alone, the press that closed the list is
// handed on to the window under it once the list is gone, where Return presses the default button
// (saving a sheet with the item just picked) and Escape cancels the whole sheet. Main thread.
void keepListKeysInList(QComboBox &list);

// Whether a key that closed `list`'s open list is still on its way: a window shortcut for the
// key, which may be looked for after the list has closed, asks this and stands aside.
bool listHoldsKey(const QComboBox &list);
