// What the platform says on the accessibility bus (AT-SPI) beside Qt's
// bridge. The bridge talks on a connection named "a11y" and answers for
// every accessible object at one object of its own below kObjectsPath, each
// accessible at kObjectsPath/<its QAccessible id>.
#include "platform/qt/atspi_bridge.h"

#include "platform/qt/accessible_selection.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

namespace {

const QString kBusName = QStringLiteral("a11y");
const QString kObjectsPath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// Stands for "no object" in a reply, since a D-Bus object path may not be empty.
const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");

QString PathOf(QAccessibleInterface* object) {
    if (object == nullptr || !object->isValid())
        return kNullPath;
    return kObjectsPath + QLatin1Char('/') + QString::number(QAccessible::uniqueId(object));
}

// An object as AT-SPI names it, (so): the program's name on the bus and the
// object's path.
QVariant Reference(const QDBusConnection& bus, const QString& path) {
    // Written out by hand as a structure, so that no type of its own has to be registered with
    // Qt's D-Bus marshalling.
    QDBusArgument reference;
    reference.beginStructure();
    reference << bus.baseService() << QDBusObjectPath(path);
    reference.endStructure();
    return QVariant::fromValue(reference);
}

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
// Qt 6.5 and later answer the Selection interface themselves.

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kSelection = QStringLiteral("org.a11y.atspi.Selection");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kChosenCount = QStringLiteral("NSelectedChildren");

// The argument types here must agree with the signatures that AnswerSelection and AnswerProperty
// accept: a caller that follows this description with another type would fall through to Qt's
// object.
const char* const kSelectionXml =
    "  <interface name=\"org.a11y.atspi.Selection\">\n"
    "    <property name=\"NSelectedChildren\" type=\"i\" access=\"read\"/>\n"
    "    <method name=\"GetSelectedChild\"><arg direction=\"in\" name=\"selectedChildIndex\" "
    "type=\"i\"/><arg direction=\"out\" type=\"(so)\"/></method>\n"
    "    <method name=\"SelectChild\"><arg direction=\"in\" name=\"childIndex\" type=\"i\"/>"
    "<arg direction=\"out\" type=\"b\"/></method>\n"
    "    <method name=\"DeselectSelectedChild\"><arg direction=\"in\" name=\"selectedChildIndex\" "
    "type=\"i\"/><arg direction=\"out\" type=\"b\"/></method>\n"
    "    <method name=\"IsChildSelected\"><arg direction=\"in\" name=\"childIndex\" type=\"i\"/>"
    "<arg direction=\"out\" type=\"b\"/></method>\n"
    "    <method name=\"SelectAll\"><arg direction=\"out\" type=\"b\"/></method>\n"
    "    <method name=\"ClearSelection\"><arg direction=\"out\" type=\"b\"/></method>\n"
    "    <method name=\"DeselectChild\"><arg direction=\"in\" name=\"childIndex\" type=\"i\"/>"
    "<arg direction=\"out\" type=\"b\"/></method>\n"
    "  </interface>\n";

// The list view whose description stands at `path`, null for any other.
QAbstractItemView* ListAt(const QString& path) {
    if (!path.startsWith(kObjectsPath + QLatin1Char('/')))
        return nullptr;
    bool isId = false;
    // A path ending in /12 gives id 12. One ending in /root is no number, so isId stays false and
    // the message is left to Qt's object.
    const QAccessible::Id id = path.mid(kObjectsPath.size() + 1).toUInt(&isId);
    QAccessibleInterface* described = isId ? QAccessible::accessibleInterface(id) : nullptr;
    return described != nullptr && described->isValid() ? ListDescribedBy(described) : nullptr;
}

// A child of -1, as ChosenChild gives for a position past the end, becomes the null path.
// GetSelectedChild thus still sends a well-formed reference instead of an error.
QString ChildPath(QAbstractItemView* list, int child) {
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(list);
    return PathOf(described != nullptr && child >= 0 ? described->child(child) : nullptr);
}

// Stands at Qt's place on the bus and passes every message on to Qt's
// object, but answers the Selection interface of the list views and adds it
// to the interfaces they are said to have.
class ListChoiceAnswerer : public QDBusVirtualObject {
  public:
    // Goes with Qt's object.
    explicit ListChoiceAnswerer(QDBusVirtualObject* qt) : QDBusVirtualObject(qt), qt_(qt) {}

    QString introspect(const QString& path) const override {
        const QString xml = qt_->introspect(path);
        return ListAt(path) != nullptr ? xml + QLatin1String(kSelectionXml) : xml;
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // While QtInterfacesAndSelection asks Qt's object, its own GetInterfaces call arrives here
        // too. Without this flag it would be answered by asking again, without end.
        if (!askingQt_) {
            if (QAbstractItemView* list = ListAt(message.path()))
                if (Answer(list, message, connection))
                    return true;
        }
        return qt_->handleMessage(message, connection);
    }

  private:
    // False for what Qt's object answers.
    bool Answer(QAbstractItemView* list, const QDBusMessage& message,
                const QDBusConnection& connection) {
        const QVariantList arguments = message.arguments();
        QVariant reply;
        // Each branch leaves the reply invalid for what it does not know. That is distinct from an
        // answer of false, which is a valid variant and is sent to the caller.
        if (message.interface() == kSelection)
            reply = AnswerSelection(list, message, connection);
        else if (message.interface() == kProperties && arguments.value(0).toString() == kSelection)
            reply = AnswerProperty(list, message);
        else if (message.interface() == kAccessible && message.member() == "GetInterfaces")
            reply = QtInterfacesAndSelection(message, connection);
        if (!reply.isValid())
            return false;
        connection.send(message.createReply(reply));
        return true;
    }

    static QVariant AnswerSelection(QAbstractItemView* list, const QDBusMessage& message,
                                    const QDBusConnection& connection) {
        const QString member = message.member();
        // The signature is checked before an argument is read: past these two checks there is
        // exactly one 32-bit integer, so taking the first argument cannot fail.
        if (message.signature().isEmpty()) {
            if (member == "SelectAll")
                return ChooseAllChildren(list);
            if (member == "ClearSelection")
                return UnchooseAllChildren(list);
            return QVariant();
        }
        if (message.signature() != "i")
            return QVariant();
        // Its meaning depends on the member: a position among the chosen children for
        // GetSelectedChild and DeselectSelectedChild, a child number for the others.
        const int n = message.arguments().first().toInt();
        if (member == "GetSelectedChild")
            return Reference(connection, ChildPath(list, ChosenChild(list, n)));
        if (member == "IsChildSelected")
            return IsChildChosen(list, n);
        if (member == "SelectChild")
            return ChooseChild(list, n);
        if (member == "DeselectChild")
            return UnchooseChild(list, n);
        // With children 1 and 4 chosen, an argument of 1 takes back child 4, where DeselectChild
        // with 1 takes back child 1.
        if (member == "DeselectSelectedChild")
            return UnchooseChild(list, ChosenChild(list, n));
        return QVariant();
    }

    static QVariant AnswerProperty(QAbstractItemView* list, const QDBusMessage& message) {
        // Get returns a D-Bus variant, so the count is wrapped in one. In GetAll the map wraps its
        // values itself when it is sent.
        if (message.member() == "Get" && message.signature() == "ss" &&
            message.arguments().value(1).toString() == kChosenCount)
            return QVariant::fromValue(QDBusVariant(ChosenChildCount(list)));
        if (message.member() == "GetAll" && message.signature() == "s")
            return QVariantMap{{kChosenCount, ChosenChildCount(list)}};
        return QVariant();
    }

    // Qt's own list, asked of Qt's object by a call of this program to
    // itself (the connection answers that in place), and Selection.
    QVariant QtInterfacesAndSelection(const QDBusMessage& message,
                                      const QDBusConnection& connection) {
        const QDBusMessage ask = QDBusMessage::createMethodCall(
            connection.baseService(), message.path(), kAccessible, QStringLiteral("GetInterfaces"));
        // Set just around the blocking call, so that later messages for list views are answered
        // here again.
        askingQt_ = true;
        const QDBusMessage answer = connection.call(ask, QDBus::Block);
        askingQt_ = false;
        // An invalid variant makes Answer return false, and the caller's message then goes to Qt's
        // object as if nothing had been tried.
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1)
            return QVariant();
        QStringList interfaces = qdbus_cast<QStringList>(answer.arguments().first());
        if (!interfaces.contains(kSelection))
            interfaces.append(kSelection);
        return interfaces;
    }

    // Also this object's QObject parent, so it outlives this object and must not be deleted here.
    QDBusVirtualObject* qt_;
    bool askingQt_ = false;
};

#endif

} // namespace

void AnswerListChoiceOnBus() {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Looks up the connection by name and opens none: until the bridge has made it, the result is
    // not connected.
    QDBusConnection bus(kBusName);
    if (!bus.isConnected())
        return;
    QObject* registered = bus.objectRegisteredAt(kObjectsPath);
    auto* qt = qobject_cast<QDBusVirtualObject*>(registered);
    // From the second successful call on, the object found is the answerer itself. Without this
    // test each focus change would wrap it in another layer.
    if (qt == nullptr || dynamic_cast<ListChoiceAnswerer*>(qt) != nullptr)
        return;
    // A path holds one object at a time, so Qt's has to leave before the answerer can register.
    // SubPath then brings it the messages for the paths below as well.
    bus.unregisterObject(kObjectsPath);
    auto* answerer = new ListChoiceAnswerer(qt);
    if (!bus.registerVirtualObject(kObjectsPath, answerer, QDBusConnection::SubPath)) {
        // If the place cannot be taken, Qt's object goes back to it, so that the bridge keeps
        // answering and a later call can try again.
        delete answerer;
        bus.registerVirtualObject(kObjectsPath, qt, QDBusConnection::SubPath);
    }
#endif
}

void SendStateChangeOnBus(QAccessibleInterface* object, const QString& state, bool on) {
    QDBusConnection bus(kBusName);
    if (object == nullptr || !bus.isConnected())
        return;
    // An object that is no longer valid gets the null path here, and the signal is still sent.
    const QString path = PathOf(object);
    QDBusMessage event = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    // As Qt's own state events: the object again as the event's data, then
    // the program.
    event << state << (on ? 1 : 0) << 0 << QVariant::fromValue(QDBusVariant(Reference(bus, path)))
          << Reference(bus, kRootPath);
    // Queued without waiting for an answer, as signals have none.
    bus.send(event);
}
