/*
 * Carries out automation requests: Execute takes one JSON request and returns the JSON reply.
 * ping, gaps and find are answered directly; the other commands first settle on one object through
 * Target, by id or by selector, and then act on it. Ids tie requests together: Describe registers
 * each object that find and children list, and a later request can name it by that id until it is
 * destroyed. Widgets are touched directly and input is delivered synchronously, so this must run
 * on the GUI thread, and a reply is ready only after the program has handled the input.
 */
#include "AutomationCommands.h"

#include "GuiHeartbeat.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace Automation {

namespace {

// A non-empty "text" property wins; failing that a window gives its title, so dialogs can be
// selected by what their title bar says. Everything else gives an empty text.
QString TextOf(const QObject* object)
{
    const QVariant text = object->property("text");
    if (text.isValid() && text.canConvert<QString>() && !text.toString().isEmpty())
        return text.toString();
    if (const auto* widget = qobject_cast<const QWidget*>(object); widget && widget->isWindow())
        return widget->windowTitle();
    return text.toString();
}

// Objects that are neither widgets nor actions count as visible, so a selector with "visible"
// false does not match them.
bool IsVisible(const QObject* object)
{
    if (const auto* widget = qobject_cast<const QWidget*>(object))
        return widget->isVisible();
    if (const auto* action = qobject_cast<const QAction*>(object))
        return action->isVisible();
    return true;
}

bool IsEnabled(const QObject* object)
{
    if (const auto* widget = qobject_cast<const QWidget*>(object))
        return widget->isEnabled();
    if (const auto* action = qobject_cast<const QAction*>(object))
        return action->isEnabled();
    return true;
}

// All conditions present must hold, and a missing one demands nothing, so an empty selector
// matches every object.
bool Matches(const QObject* object, const QJsonObject& selector)
{
    if (selector.contains("name") && object->objectName() != selector.value("name").toString())
        return false;
    if (selector.contains("class") && !object->inherits(selector.value("class").toString().toLatin1().constData()))
        return false;
    if (selector.contains("text") && TextOf(object) != selector.value("text").toString())
        return false;
    if (selector.contains("textContains") && !TextOf(object).contains(selector.value("textContains").toString()))
        return false;
    if (selector.contains("visible") && IsVisible(object) != selector.value("visible").toBool())
        return false;
    const QJsonObject props = selector.value("props").toObject();
    // Both sides are compared as text, so true matches a checked box and 5 matches an integer
    // property of 5. A property the object lacks reads as an empty text.
    for (auto it = props.begin(); it != props.end(); ++it)
        if (object->property(it.key().toLatin1().constData()).toString() != it.value().toVariant().toString())
            return false;
    // Here false is the same as leaving the key out, unlike "visible", where false asks for hidden
    // objects.
    if (selector.value("topLevel").toBool()) {
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (!widget || !widget->isWindow())
            return false;
    }
    return true;
}

QJsonObject Failure(const QString& error)
{
    return {{"ok", false}, {"error", error}};
}

// A valid value that JSON would turn into null is sent as its text, so null in a reply means there
// was no value, as after a void method.
QJsonValue ToJson(const QVariant& value)
{
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (!json.isNull() || !value.isValid())
        return json;
    return value.toString();
}

// Which mouse button a request names.
Qt::MouseButton ButtonOf(const QString& name)
{
    return name == QLatin1String("right") ? Qt::RightButton : Qt::LeftButton;
}

// Key clicks of text. Characters without a key of their own (Chinese, for one) arrive as key
// events carrying only their text, as an input method delivers them.
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Printable ASCII only, since keyClick finds the key from the character. A newline falls
        // outside the range and arrives as text without a key; the "key" command with "Return"
        // presses the real one.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

}  // namespace

AutomationCommands::AutomationCommands(QString program, GuiHeartbeat& heartbeat)
    : m_program(std::move(program)), m_heartbeat(heartbeat)
{
}

int AutomationCommands::IdOf(QObject* object)
{
    // A known id counts only if both maps agree on it; otherwise the object gets a new one.
    if (const auto found = m_ids.constFind(object); found != m_ids.constEnd() && m_objects.value(*found) == object)
        return *found;
    const int id = m_nextId++;
    m_objects.insert(id, object);
    m_ids.insert(object, id);
    // A later object at the same address gets an id of its own.
    QObject::connect(object, &QObject::destroyed, &m_context, [this, object, id] {
        // The object is being destroyed, so its pointer may serve only as a map key here.
        m_objects.remove(id);
        if (m_ids.value(object) == id)
            m_ids.remove(object);
    });
    return id;
}

QJsonObject AutomationCommands::Describe(QObject* object)
{
    QJsonObject out{{"id", IdOf(object)},
                    {"class", QString::fromLatin1(object->metaObject()->className())},
                    {"name", object->objectName()},
                    {"text", TextOf(object)},
                    {"visible", IsVisible(object)},
                    {"enabled", IsEnabled(object)}};
    if (const auto* widget = qobject_cast<const QWidget*>(object)) {
        const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
        out.insert("x", origin.x());
        out.insert("y", origin.y());
        out.insert("w", widget->width());
        out.insert("h", widget->height());
    }
    return out;
}

// Searches below the "under" object, or through all top-level windows and everything in them. Each
// root comes before its descendants, which is the order "index" counts in.
QList<QObject*> AutomationCommands::Find(const QJsonObject& selector) const
{
    QList<QObject*> roots;
    if (selector.contains("under")) {
        // An unknown id leaves no roots, so the result is empty rather than a search of the whole
        // program.
        if (QObject* root = m_objects.value(selector.value("under").toInt()))
            roots << root;
    } else {
        for (QWidget* window : QApplication::topLevelWidgets())
            roots << window;
    }
    QList<QObject*> found;
    for (QObject* root : roots) {
        // A window can itself be a match, but the "under" object cannot: only what lies below it
        // is asked for.
        if (!selector.contains("under") && Matches(root, selector))
            found << root;
        for (QObject* child : root->findChildren<QObject*>())
            if (Matches(child, selector))
                found << child;
    }
    return found;
}

// An id takes precedence over any selector. Without one the whole request serves as the selector
// and keys such as "cmd" are ignored, so a request with no condition picks the first object found.
// error is filled only when null is returned.
QObject* AutomationCommands::Target(const QJsonObject& request, QString& error) const
{
    if (request.contains("id")) {
        QObject* object = m_objects.value(request.value("id").toInt());
        if (!object)
            error = QStringLiteral("no object with id %1").arg(request.value("id").toInt());
        return object;
    }
    const QList<QObject*> found = Find(request);
    const int index = request.value("index").toInt(0);
    // With two matches, index 0 or 1 is valid and 2 fails with "(2 found)".
    if (index < 0 || index >= found.size()) {
        error = QStringLiteral("no object matches (%1 found)").arg(found.size());
        return nullptr;
    }
    return found.at(index);
}

// Actions have no area to click and are triggered instead, ignoring position and button. For
// widgets the events are delivered before this returns, so a click that runs a modal dialog is
// answered only after the dialog closes.
AutomationCommands::Reply AutomationCommands::Click(QObject* target, const QJsonObject& request)
{
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget) {
        auto* action = qobject_cast<QAction*>(target);
        if (!action)
            return Failure("not a widget or an action");
        action->trigger();
        return {{"ok", true}};
    }
    const QJsonArray pos = request.value("pos").toArray();
    // The position is relative to the widget; anything but a pair means its centre.
    const QPoint at = pos.size() == 2 ? QPoint(pos.at(0).toInt(), pos.at(1).toInt()) : widget->rect().center();
    const Qt::MouseButton button = ButtonOf(request.value("button").toString());
    QTest::mouseClick(widget, button, Qt::NoModifier, at);
    if (request.value("double").toBool()) {
        // The second press of a double click arrives as the double-click event, then its release.
        const QPoint global = widget->mapToGlobal(at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, global, button, button, Qt::NoModifier);
        QApplication::sendEvent(widget, &twice);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }
    return {{"ok", true}};
}

// Walks the methods in meta-object order, inherited ones included, and calls the first whose name
// and argument count fit and whose parameter types the JSON values convert to. Overloads are thus
// told apart by conversion: a text such as "abc" does not become an int, so the search goes on to
// the next candidate.
AutomationCommands::Reply AutomationCommands::Invoke(QObject* target, const QJsonObject& request)
{
    const QByteArray name = request.value("method").toString().toLatin1();
    const QJsonArray args = request.value("args").toArray();
    // The arrays below have room for four.
    if (args.size() > 4)
        return Failure("at most 4 arguments");
    const QMetaObject* meta = target->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.parameterCount() != args.size())
            continue;
        // generic only points into values, so values must live until the call is done. Both are
        // fresh for each candidate because convert changes a value in place.
        QVariant values[4];
        QGenericArgument generic[4];
        bool converted = true;
        for (int a = 0; a < args.size(); ++a) {
            values[a] = args.at(a).toVariant();
            converted &= values[a].convert(method.parameterType(a));
            generic[a] = QGenericArgument(method.parameterTypes().at(a).constData(), values[a].constData());
        }
        if (!converted)
            continue;
        // A void method gives an invalid result, which selects the call without a return argument
        // below. Otherwise this is a default value of the return type that the call overwrites.
        QVariant result(method.returnType() == QMetaType::Void ? QMetaType::UnknownType : method.returnType(),
                        nullptr);
        QGenericReturnArgument resultArgument(method.typeName(), result.data());
        // Entries of generic beyond the given arguments stay empty, which invoke takes as no
        // argument. The direct connection makes the result available as soon as invoke returns.
        const bool called = result.isValid()
            ? method.invoke(target, Qt::DirectConnection, resultArgument, generic[0], generic[1], generic[2],
                            generic[3])
            : method.invoke(target, Qt::DirectConnection, generic[0], generic[1], generic[2], generic[3]);
        if (!called)
            return Failure("the call failed");
        return {{"ok", true}, {"value", ToJson(result)}};
    }
    return Failure(QStringLiteral("no method %1 taking %2 arguments").arg(QString::fromLatin1(name)).arg(args.size()));
}

// The widget paints itself into the picture, so windows covering it do not show. Sizes are in
// picture pixels: at a device pixel ratio of 2, a widget of 100 by 50 is reported as 200 by 100.
AutomationCommands::Reply AutomationCommands::Grab(QObject* target, const QJsonObject& request)
{
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget)
        return Failure("not a widget");
    const QString path = request.value("path").toString();
    // An absolute path keeps the result independent of the program's working directory.
    if (!QDir::isAbsolutePath(path) || !path.endsWith(QLatin1String(".png")))
        return Failure("path must be an absolute .png path");
    const QPixmap picture = widget->grab();
    if (picture.isNull() || !picture.save(path, "PNG"))
        return Failure("could not save the picture");
    return {{"ok", true}, {"w", picture.width()}, {"h", picture.height()}};
}

// Lists each widget directly followed by its own descendants, with "depth" telling the level, so
// the tree can be rebuilt from the flat list. The depth is kept within 1 to 64: 0 becomes 1 and
// 200 becomes 64.
AutomationCommands::Reply AutomationCommands::Children(QObject* target, const QJsonObject& request)
{
    const int depth = qBound(1, request.value("depth").toInt(1), 64);
    QJsonArray out;
    std::function<void(QObject*, int)> walk = [&](QObject* parent, int level) {
        for (QObject* child : parent->children()) {
            // Layouts, timers and other non-widgets are skipped together with anything below them.
            if (!child->isWidgetType())
                continue;
            QJsonObject described = Describe(child);
            described.insert("depth", level);
            out.append(described);
            if (level < depth)
                walk(child, level + 1);
        }
    };
    walk(target, 1);
    return {{"ok", true}, {"objects", out}};
}

QJsonObject AutomationCommands::Execute(const QJsonObject& request)
{
    const QString command = request.value("cmd").toString();
    if (command == QLatin1String("ping"))
        return {{"ok", true}, {"program", m_program}, {"pid", QCoreApplication::applicationPid()}};
    if (command == QLatin1String("gaps")) {
        // Built before the reset, so the reply still carries the figures up to now.
        QJsonObject reply{{"ok", true}, {"worstGapMs", m_heartbeat.WorstGapMs()}, {"ticks", m_heartbeat.Ticks()}};
        if (request.value("reset").toBool())
            m_heartbeat.Reset();
        return reply;
    }
    // Finding nothing is a success with an empty list; the commands below fail without a target.
    if (command == QLatin1String("find")) {
        QJsonArray out;
        for (QObject* object : Find(request))
            out.append(Describe(object));
        return {{"ok", true}, {"objects", out}};
    }

    // From here on a target is required, so an unknown command is reported as such only when its
    // target was found.
    QString error;
    QObject* target = Target(request, error);
    if (!target)
        return Failure(error);
    const QByteArray property = request.value("property").toString().toLatin1();
    if (command == QLatin1String("read")) {
        const QVariant value = target->property(property.constData());
        if (!value.isValid())
            return Failure("no such property");
        return {{"ok", true}, {"value", ToJson(value)}};
    }
    if (command == QLatin1String("set")) {
        // False for a value that does not convert and also for a property the class does not
        // declare; in the second case Qt still keeps the value as a dynamic property, which a
        // later "read" returns.
        if (!target->setProperty(property.constData(), request.value("value").toVariant()))
            return Failure("the property was not set");
        return {{"ok", true}};
    }
    if (command == QLatin1String("click"))
        return Click(target, request);
    if (command == QLatin1String("type") || command == QLatin1String("key")) {
        auto* widget = qobject_cast<QWidget*>(target);
        if (!widget)
            return Failure("not a widget");
        if (command == QLatin1String("type")) {
            // The characters come in "input", since "text" in the same request is a condition on
            // the target.
            TypeText(widget, request.value("input").toString());
        } else {
            const QKeySequence sequence = QKeySequence::fromString(request.value("key").toString());
            if (sequence.isEmpty())
                return Failure("unknown key");
            // A sequence may hold several chords, such as "Ctrl+K, Ctrl+C", which are sent in
            // order.
            QTest::keySequence(widget, sequence);
        }
        return {{"ok", true}};
    }
    if (command == QLatin1String("invoke"))
        return Invoke(target, request);
    if (command == QLatin1String("grab"))
        return Grab(target, request);
    if (command == QLatin1String("children"))
        return Children(target, request);
    // Only the first 64 characters are echoed, which keeps the reply short.
    return Failure(QStringLiteral("unknown command \"%1\"").arg(command.left(64)));
}

}  // namespace Automation
