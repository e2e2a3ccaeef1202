// Private to the platform layer: the widget behind an animation control,
// made by the dialog builder for ControlKind::Animation.
#pragma once

class QWidget;

// style: kAnimationCentre, kAnimationTransparent, kControlBorder.
QWidget* CreateAnimationWidget(QWidget* parent, unsigned style);
