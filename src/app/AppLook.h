#pragma once
// The application's looks (commands 205 to 219): each gives the windows a
// colour scheme of its own over one widget style.

// Applies the look of the command id to the whole application; ids without a
// look of their own take the Office 2007 look in its current colour style
// (blue at first). The Office 2007 ids 215 to 218 choose that style. Every
// text of a look reads at 4.5 : 1 on its background, disabled texts at 3 : 1.
void ApplyApplicationLook(int id);
