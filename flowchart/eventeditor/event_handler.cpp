/*
 * Keeps one handler's chart bytes and threshold window and turns them into a handler record and
 * back. The trigger distance is held by the window alone: without one, a record carries an empty
 * threshold part and an incoming distance is dropped. Writing runs from threshold() through
 * record() to GetData, reading from SetData through SetUIData to the window. CreateUI therefore
 * has to come before SetData if the distance is to be kept.
 */
#include "flowchart/eventeditor/event_handler.h"

#include "flowchart/eventeditor/threshold_window.h"
#include "common/byte_io.h"
#include "uibase/language.h"

#include <new>

namespace qor::events
{

namespace
{

char* newCopy(const QByteArray& bytes, int* length)
{
    return records::newArrayCopy(bytes, length);
}

} // namespace

CEventHandlerBase::CEventHandlerBase(const char* nameText)
    : m_name(language_loadstringa(nameText).left(kMaxNameLength))
{
    // A cut at 259 UTF-16 units can split a surrogate pair; the lone high half left at the end is
    // dropped, which leaves 258 units.
    if (m_name.size() == kMaxNameLength && m_name.back().isHighSurrogate()) m_name.chop(1);
}

CEventHandlerBase::~CEventHandlerBase()
{
    DestroyUI();
}

bool CEventHandlerBase::CreateUI(QWidget* parent)
{
    if (m_window) return false;
    CEventThresholdWindow* window = makeWindow(parent);
    if (!window) return false;
    // A window that reports itself unbuilt is deleted at once, so m_window stays null and a later
    // CreateUI can try again.
    if (!window->isBuilt()) {
        delete window;
        return false;
    }
    window->hide(); // the editor's layout shows the selected handler's window
    m_window = window;
    return true;
}

void CEventHandlerBase::DestroyUI()
{
    // The QPointer is already null if the parent dialog deleted the window first, so the window is
    // not deleted twice.
    delete m_window.data();
    m_window = nullptr;
}

QByteArray CEventHandlerBase::threshold() const
{
    return m_window ? writeThresholdRecord(m_window->distance()) : QByteArray();
}

QByteArray CEventHandlerBase::record() const
{
    return writeHandlerRecord(threshold(), m_chart);
}

void CEventHandlerBase::GetData(char** data, int* length)
{
    if (data) *data = newCopy(record(), length);
}

bool CEventHandlerBase::SetData(const char* data, int length)
{
    const auto parts = readHandlerRecord(data, length);
    if (!parts) return false;
    // The whole record has been parsed by now, so a refused one has changed neither the distance
    // nor the chart.
    if (!parts->threshold.isEmpty()) SetUIData(parts->threshold.constData(), int(parts->threshold.size()));
    if (!parts->chart.isEmpty()) m_chart = parts->chart;
    return true;
}

void CEventHandlerBase::SetUIData(const char* data, int length)
{
    if (!m_window) return;
    if (const auto distance = readThresholdRecord(data, length)) m_window->setDistance(*distance);
}

int CEventHandlerBase::GetUIData(char** data)
{
    if (!m_window) return 0;
    int length = 0;
    // The copy is made even when data is null, because it also supplies the length to return; the
    // unwanted array is then freed here.
    char* out = newCopy(threshold(), &length);
    if (data)
        *data = out;
    else
        delete[] out;
    return length;
}

const char16_t* CEventHandlerBase::GetName()
{
    // The pointer leads into m_name's own buffer. It holds as long as the handler lives, since
    // m_name is set only in the constructor.
    return reinterpret_cast<const char16_t*>(m_name.utf16());
}

CEventThresholdWindow* CEventHandlerBase::thresholdWindow() const
{
    return m_window.data();
}

QWidget* CEventHandlerBase::GetUIWnd()
{
    return m_window.data();
}

void CEventHandlerBase::SetChartData(const char* data, int length)
{
    if (!data || length <= 0)
        m_chart.clear();
    else
        m_chart = QByteArray(data, length);
}

int CEventHandlerBase::GetChartData(char** data)
{
    if (m_chart.isEmpty()) return 0;
    int length = 0;
    char* out = newCopy(m_chart, &length);
    if (data)
        *data = out;
    else
        delete[] out;
    return length;
}

CEventHandlerInfrared::CEventHandlerInfrared() : CEventHandlerBase("IDS_STRING_EVENTHANDLE_INFRARENAME") {}

CEventThresholdWindow* CEventHandlerInfrared::makeWindow(QWidget* parent)
{
    return new (std::nothrow) CEventHandlerInfrareUIDlg(parent);
}

CEventHandlerSonar::CEventHandlerSonar() : CEventHandlerBase("IDS_STRING_EVENTHANDLER_SONAR") {}

CEventThresholdWindow* CEventHandlerSonar::makeWindow(QWidget* parent)
{
    return new (std::nothrow) CEventHandlerSonarUIDlg(parent);
}

} // namespace qor::events
