/*
 * Fits the chart's context menu to the box under the pointer just before it is shown.
 * prepareChartMenu walks a table of command ids for the texts, then derives from the box type and
 * the given state which commands are enabled.
 */
#include "flowchart/flowcontrol/chartview/chart_menu.h"

#include "flowchart/records/base_block.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QAction>
#include <QMenu>

namespace qor::flow
{

namespace
{

struct MenuText {
    UINT id;
    const char* name;
};
// Pairs each command with the name its text is looked up by; the two need not match, as the copy
// row shows.
constexpr MenuText kMenuTexts[] = {
    {ID_FLOWCHARTUI_COPY, "ID_FLOWCHARTUI_CONEXT_COPY"},
    {ID_FLOWCHARTUI_CONEXT_PASTE, "ID_FLOWCHARTUI_CONEXT_PASTE"},
    {ID_FLOWCHARTUI_CONEXT_DELETE, "ID_FLOWCHARTUI_CONEXT_DELETE"},
    {ID_FLOWCHARTUI_CONEXT_ADD, "ID_FLOWCHARTUI_CONEXT_ADD"},
    {ID_SAVE_TO_COMMAND_BOX, "ID_SAVE_TO_COMMAND_BOX"},
    {ID_MODIFY_BOX_NAME, "ID_MODIFY_BOX_NAME"},
};

// A command the menu does not have is passed over.
void enable(QMenu* menu, UINT id, bool on)
{
    if (QAction* a = qor::findMenuCommand(menu, id)) a->setEnabled(on);
}

} // namespace

void prepareChartMenu(QMenu* menu, const records::CBaseBlock* box, ChartMenuState state)
{
    if (!menu) return;
    for (const MenuText& t : kMenuTexts) {
        QAction* a = qor::findMenuCommand(menu, t.id);
        const QString text = language_loadstringa(t.name);
        if (a && !text.isEmpty()) a->setText(text);
    }
    // Over empty space box is null, so both flags are false and copy, save and rename are greyed.
    // The add command is not touched here and keeps its state.
    const bool commandBox = box && (box->type == records::Motion || box->type == records::FlowChart);
    const bool renamable = box && box->type != records::Logic && box->type != records::Voice;
    enable(menu, ID_SAVE_TO_COMMAND_BOX, commandBox);
    enable(menu, ID_FLOWCHARTUI_COPY, commandBox);
    enable(menu, ID_MODIFY_BOX_NAME, renamable);
    enable(menu, ID_FLOWCHARTUI_CONEXT_PASTE, state.canPaste);
    enable(menu, ID_FLOWCHARTUI_CONEXT_DELETE, state.canDelete);
}

} // namespace qor::flow
