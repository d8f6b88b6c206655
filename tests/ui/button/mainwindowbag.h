#pragma once
// The stored properties of the main window's buttons, read from the window's own form data
// (link the `assets` library), with the caption of the button at hand.

#include "formdata.h"

inline PropertyBag mainWindowBag(const QString& caption)
{
    PropertyBag bag = FormData::load(":/assets/forms/Form1.frm").bag("lumobutton1");
    bag.WriteProperty("Caption", caption, "lumobutton1");
    return bag;
}
