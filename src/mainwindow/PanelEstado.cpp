/*
 * Shows one status bar text and lets assistive technology read it and hear of its changes. The
 * first panel built registers a factory with Qt, which calls it when an accessible object is
 * needed for a widget. The object it returns keeps no copy of the text: each query reads the label
 * as it stands. FijarTexto sets the label first and raises the change event afterwards, so a
 * client that reacts by asking again gets the new text.
 */
#include "mainwindow/PanelEstado.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

namespace {

// Named by what it holds, its text read through the text interface, as a screen reader reads
// any label's text.
class AccesiblePanel : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccesiblePanel(PanelEstado *panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast to the exact base matters: the result travels as void*, and with two base
        // classes the address of the text interface may differ from this.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        // The text is the value; the name goes to the base class, which returns the accessible
        // name set in the constructor.
        if (t == QAccessible::Value)
            return Texto();
        return QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface: a read-only text without caret or selection.
    void selection(int, int *inicio, int *fin) const override { *inicio = *fin = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int inicio, int fin) const override
    {
        const QString t = Texto();
        // The start is clamped first because it is the lower bound for the end. With "Usuario" (7
        // characters), (2, 20) becomes 2 to 7 and gives "uario", while (5, 2) becomes 5 to 5 and
        // gives the empty text. A negative end means the end of the text.
        inicio = qBound(0, inicio, int(t.size()));
        fin = fin < 0 ? int(t.size()) : qBound(inicio, fin, int(t.size()));
        return t.mid(inicio, fin - inicio);
    }
    int characterCount() const override { return int(Texto().size()); }
    QRect characterRect(int posicion) const override
    {
        const QString t = Texto();
        if (posicion < 0 || posicion >= t.size())
            return {};
        const QFontMetrics medidas(widget()->font());
        const QRect contenido = widget()->contentsRect();
        const int x = contenido.x() + medidas.horizontalAdvance(t.left(posicion));
        const QRect local(x, contenido.y(), medidas.horizontalAdvance(t.at(posicion)), contenido.height());
        return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *inicio, int *fin) const override
    {
        *inicio = 0;
        *fin = characterCount();
        return {};
    }

private:
    QString Texto() const { return static_cast<const QLabel *>(widget())->text(); }
};

QAccessibleInterface *FabricaPanel(const QString &clase, QObject *objeto)
{
    // Returning null lets Qt go on looking for another interface. The name test comes before the
    // cast, which relies on it.
    if (clase == QLatin1String("PanelEstado") && objeto && objeto->isWidgetType())
        return new AccesiblePanel(static_cast<PanelEstado *>(objeto));
    return nullptr;
}

} // namespace

PanelEstado::PanelEstado(const QString &nombre, const QString &accesible, QWidget *padre) : QLabel(padre)
{
    static const bool instalada = [] {
        QAccessible::installFactory(&FabricaPanel);
        return true;
    }();
    (void)instalada;
    setObjectName(nombre);
    setAccessibleName(accesible);
    // Markup characters appear as typed, so the text read aloud matches the text drawn.
    setTextFormat(Qt::PlainText);
}

void PanelEstado::FijarTexto(const QString &texto)
{
    // Read before setText, since the event needs the old text too. Setting an equal text raises no
    // event.
    const QString antes = text();
    setText(texto);
    if (antes != texto && QAccessible::isActive()) {
        QAccessibleTextUpdateEvent evento(this, 0, antes, texto);
        QAccessible::updateAccessibility(&evento);
    }
}
