// A line put on top of a multi-line editor: the newest-first log view.
#include "platform/gui_internal.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

namespace platform {

namespace {

using namespace gui_detail;

// On the GUI thread.
void InsertLine(int gadget, const std::string& line)
{
    GadgetRecord* record = FindGadget(gadget);
    // A gadget whose widget is gone, or that is not a multi-line editor, is left unchanged.
    if (record == nullptr || record->kind != GadgetKind::Editor)
        return;
    auto* editor = static_cast<QPlainTextEdit*>(record->widget.data());
    // The editor's signals stay blocked while the line goes in.
    const QSignalBlocker quiet(editor);
    QString text = ToQString(line);
    // CR LF and lone CR both become LF, and one line end is appended: "a\r\nb" goes in as
    // "a\nb\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text += QLatin1Char('\n');
    QTextCursor cursor(editor->document());
    // Inserting at the document's start puts each new line above the older ones.
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(text);
}

} // namespace

void InsertEditorLineAtTop(int gadget, const std::string& line)
{
    // Blocks the caller until the line is in.
    OnGui([&] { InsertLine(gadget, line); });
}

std::future<void> PostEditorLineAtTop(int gadget, std::string line)
{
    // The line is moved into the call, since the caller does not wait for it.
    return PostToGuiThread([gadget, line = std::move(line)] { InsertLine(gadget, line); });
}

} // namespace platform
