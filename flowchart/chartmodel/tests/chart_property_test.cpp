// Random edits of a chart (fixed seed) with the model's invariant checked after each one.
#include "flowchart/chartmodel/tests/chart_test_support.h"

#include <map>
#include <random>

using namespace qor::flow;
using namespace qor::flow::testing;
using namespace qor::records;

namespace
{

// Owns a chart and makes one random edit per step(). The returned text names the edit and its ids.
// The test counts edits by the part before the first number, so a changed wording needs the same
// change in the test's list.
class RandomEdits
{
public:
    explicit RandomEdits(unsigned seed) : m_rng(seed) {}

    // Gives 0 to n - 1. n must be at least 1, since an empty range is undefined for the
    // distribution, so callers check for empty lists first. How the distribution maps engine
    // output is up to the standard library, so one seed can give other edits on another platform.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    const ChartPage* somePage() { return m_model.pages()[size_t(pick(int(m_model.pages().size())))].get(); }

    // Null when the page has no candidate. With boxesOnly the terminals are left out, as they have
    // no box to move or rename.
    const ChartNode* someNode(const ChartPage* page, bool boxesOnly)
    {
        std::vector<const ChartNode*> nodes;
        for (const auto& n : page->nodes())
            if (!boxesOnly || !n->isTerminal()) nodes.push_back(n.get());
        return nodes.empty() ? nullptr : nodes[size_t(pick(int(nodes.size())))];
    }

    std::string step()
    {
        const ChartPage* page = somePage();
        const int32_t pid = page->id();
        // Adding a box and editing a switch each have two of the seven numbers (0 and 1, 5 and 6).
        // Connecting, deleting and moving have one each.
        switch (pick(7)) {
        case 0:
        case 1: {
            // addBox takes no page and works on the active one, so the randomly drawn page is made
            // active first.
            m_model.setActivePage(pid);
            static const std::pair<int32_t, uint32_t> kinds[] = {
                {Motion, 0},     {FlowChart, 0},  {FlowChart, 0}, {Logic, If},     {Logic, For},
                {Logic, Switch}, {Logic, Switch}, {Voice, Input}, {Voice, Discern}};
            // FlowChart and Switch stand twice among the nine entries, so each comes up in 2 of 9
            // additions and the run gets sub-pages and switches to work on. Kind 0 gives a named
            // box, the others a template box.
            auto [type, kind] = kinds[pick(9)];
            auto box = kind ? templateBox(type, kind) : newBox(type, QStringLiteral("box%1").arg(++m_names));
            box->x = pick(500);
            box->y = pick(300);
            int32_t id = m_model.addBox(std::move(box));
            return "add type " + std::to_string(type) + " as " + std::to_string(id) + " on " +
                   std::to_string(pid);
        }
        case 2: {
            const ChartNode* out = someNode(page, false);
            const ChartNode* in = someNode(page, false);
            if (!out || !in || out->points().empty() || in->points().empty()) return "no connect";
            ChartConnection c{out->id(), out->points()[size_t(pick(int(out->points().size())))].id, in->id(),
                              in->points()[size_t(pick(int(in->points().size())))].id};
            // Both ends are drawn without regard to direction, so an input may be offered as the
            // output. The model may refuse such a pair, and the attempt still counts as "connect
            // ".
            bool made = m_model.connectPoints(pid, c);
            return "connect " + std::to_string(c.outNode) + "->" + std::to_string(c.inNode) +
                   (made ? "" : " refused");
        }
        case 3: {
            std::vector<ChartElement> sel;
            // A node is taken two times in three and may be a terminal. A link joins it half the
            // time when the page has one. So the selection can be empty, or hold a node together
            // with a link that ends at it.
            if (const ChartNode* n = someNode(page, false); n && pick(3) > 0)
                sel.push_back(ChartElement::node(n->id()));
            if (!page->connections().empty() && pick(2))
                sel.push_back(
                    ChartElement::link(page->connections()[size_t(pick(int(page->connections().size())))]));
            m_model.setSelection(pid, sel);
            m_model.deleteSelection(pid);
            return "delete " + std::to_string(sel.size()) + " on " + std::to_string(pid);
        }
        case 4: {
            const ChartNode* n = someNode(page, true);
            if (!n) return "no rename";
            m_model.moveNode(pid, n->id(), {pick(800), pick(600)});
            // Logic and voice boxes take their kind's name whenever they are built, so the view
            // offers no rename for them.
            if (n->box()->type != Motion && n->box()->type != FlowChart)
                return "move " + std::to_string(n->id());
            // renameSelection works on the selection, so the node just moved has to be selected
            // first.
            m_model.setSelection(pid, {ChartElement::node(n->id())});
            m_model.renameSelection(pid, QStringLiteral("name%1").arg(++m_names));
            return "rename " + std::to_string(n->id());
        }
        default: {
            // Blocks are looked up by node id over all pages, so a switch on a sub-page is edited
            // without making its page active.
            std::vector<FakeLogicBlock*> switches;
            for (const auto& p : m_model.pages())
                for (const auto& n : p->nodes())
                    if (FakeLogicBlock* b = m_windows.logic(n->id()); b && b->GetKind() == Switch)
                        switches.push_back(b);
            if (switches.empty()) return "no switch";
            FakeLogicBlock* block = switches[size_t(pick(int(switches.size())))];
            SwitchPayload payload;
            payload.read(block->payload.constData(), int(block->payload.size()));
            // 0 adds, 1 renames and 2 deletes a case. A switch without cases can only get one,
            // which also keeps the draw from payload.cases below from running on an empty list.
            const int what = payload.cases.isEmpty() ? 0 : pick(3);
            // Some cases are longer than a port name holds.
            QString fresh = pick(4) == 0 ? QStringLiteral("a long case text number %1").arg(++m_names)
                                         : QStringLiteral("c%1").arg(++m_names);
            if (what == 0) {
                block->addCase(fresh);
                // Connect the new case at once, so removing it has something to take along.
                const ChartPage* owner = nullptr;
                // The new case's point is expected last in the node's list. The target is drawn
                // from the page that holds the switch, because a connection joins two nodes of one
                // page. A refusal here is ignored.
                const ChartNode* n = m_model.findNode(block->id, &owner);
                const ChartNode* to = someNode(owner, false);
                if (n && to && !to->points().empty())
                    m_model.connectPoints(owner->id(),
                                          {n->id(), n->points().back().id, to->id(), to->points()[0].id});
                return "add case to " + std::to_string(block->id);
            }
            QString old = payload.cases[pick(int(payload.cases.size()))];
            if (what == 1) {
                block->renameCase(old, fresh);
                return "rename case of " + std::to_string(block->id);
            }
            block->deleteCase(old);
            return "delete case of " + std::to_string(block->id);
        }
        }
    }

    ChartModel& model() { return m_model; }

private:
    std::mt19937 m_rng;
    // Declared before the model, which keeps a pointer to it, so it is destroyed after the model.
    FakeBlockWindows m_windows;
    ChartModel m_model{&m_windows};
    // Raised before each use and shared by boxes and cases, so no two names made here are equal
    // and a case can be found by its text.
    int m_names = 0;
};

TEST(ChartModelProperty, RandomEditsKeepTheChartConsistent)
{
    RandomEdits edits(20261217u);
    std::map<std::string, int> done;
    for (int i = 0; i < 400; ++i) {
        std::string step = edits.step();
        // The key ends at the first digit or minus sign: "add case to 12" counts under "add case
        // to ". A result without a number, such as "no switch", is its own key and does not help
        // the totals checked at the end.
        ++done[step.substr(0, step.find_first_of("0123456789-"))];
        std::string what = "step " + std::to_string(i) + ": " + step;
        expectConsistent(edits.model(), what);
        // A failed ASSERT in expectConsistent leaves only that helper, so the loop has to look for
        // failures itself. It stops at the first one, whose message holds the step number and the
        // edit.
        if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) break;
    }
    // The run reached a chart worth the name, with every kind of edit done.
    EXPECT_GT(edits.model().pages().size(), 2u);
    // Needs at least six of each. Attempts count, so refused connections and deletions of an empty
    // selection are included. A kind that never came up reads as 0 and fails.
    for (const char* kind : {"add type ", "connect ", "delete ", "rename ", "add case to ", "rename case of ",
                             "delete case of "})
        EXPECT_GT(done[kind], 5) << kind;
}

} // namespace
