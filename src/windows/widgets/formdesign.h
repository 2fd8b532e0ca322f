#pragma once

class QWidget;

namespace velmora {

// Applies the settings that the form descriptions keep as dynamic properties, where Qt's
// widgets have no property of their own:
//  - "fontHeight" (int): the widget's font is that many pixels high;
//  - "autoSize" (bool): the widget takes the size its content asks for, e.g. a label its text's;
//  - "designSize" (QSize): the client size at which the widget's children were placed; the
//    widget starts at that size, which a tab page otherwise only gets once it is shown;
//  - "anchors" (string, e.g. "left|right|bottom"): the edges of its parent to which a child keeps
//    its distance when the parent is resized. Without anchors a child keeps top and left;
//  - "clickShortcut" (string, e.g. "Shift+F10"), on a button: those keys click it, as often as
//    they repeat, while it shows in the active window, and its tooltip names them;
//  - "wheelNeedsFocus" (bool): the widget takes the mouse wheel only while it has the focus.
// Geometry that code gives an anchored child later is kept in the same way from then on.
void applyFormDesign(QWidget *form);

// Centres a window on its screen.
void centreOnScreen(QWidget *window);

} // namespace velmora
