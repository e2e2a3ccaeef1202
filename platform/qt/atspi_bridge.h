// Private to the platform layer: what the platform tells screen readers on
// the accessibility bus itself, where Qt's bridge to it (AT-SPI) passes
// nothing on.
#pragma once

class QAccessibleInterface;
class QString;

// From then on the accessibility bus answers the choice of every list view
// (its Selection interface), which Qt 6.4's bridge does not; a later Qt's
// does, and this does nothing. Cheap, and does nothing until the bridge is on
// the bus: call it again whenever the focus moves.
void AnswerListChoiceOnBus();

// Tells screen readers that a state of `object` was set or cleared
// ("expanded", for one), as its own event on the bus.
void SendStateChangeOnBus(QAccessibleInterface* object, const QString& state, bool on);
