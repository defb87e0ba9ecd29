/*
 * Reads a line-based subset of XML into a tree of nodes. Each trimmed line goes to the line
 * parser, which moves the current node down at a start tag and back to its parent at an end tag,
 * while an element written on one line becomes an attribute of the current node. The load succeeds
 * if the current node is null again at the end. The reader owns the root, each node owns its
 * children, and a global counter tracks the live nodes.
 */
#include "view3d/fbxrender/xml_config_reader.h"

#include <cstdio>
#include <cstring>

std::atomic<int> g_nXmlNodeCount{0};

XmlConfigNode::XmlConfigNode(std::string name, XmlConfigNode* parent)
    : m_name(std::move(name)), m_parent(parent)
{
    ++g_nXmlNodeCount;
}

XmlConfigNode::~XmlConfigNode()
{
    FreeChildren();
    --g_nXmlNodeCount;
}

XmlConfigNode* XmlConfigNode::AddChild(const std::string& name)
{
    auto* child = new XmlConfigNode(name, this);
    // The key is the number of children so far, giving 0, 1, 2 and so on without gaps. FirstChild
    // and NextChild depend on that to return file order.
    m_children[int(m_children.size())] = child;
    return child;
}

XmlConfigNode* XmlConfigNode::FirstChild()
{
    // Child 0 is returned here, so the cursor already points at the next one. There is one cursor
    // per node, so two loops over the same node disturb each other.
    m_cursor = 1;
    auto it = m_children.find(0);
    return it == m_children.end() ? nullptr : it->second;
}

XmlConfigNode* XmlConfigNode::NextChild()
{
    auto it = m_children.find(m_cursor);
    ++m_cursor;
    return it == m_children.end() ? nullptr : it->second;
}

// A missing attribute and an empty one both give an empty string.
std::string XmlConfigNode::GetAttribute(const std::string& name) const
{
    auto it = m_attributes.find(name);
    return it == m_attributes.end() ? std::string() : it->second;
}

void XmlConfigNode::SetAttribute(const std::string& name, const std::string& value)
{
    m_attributes[name] = value;
}

void XmlConfigNode::ResetCursors()
{
    m_cursor = 0;
    for (auto& [key, child] : m_children)
        if (child->childCount() > 0) child->ResetCursors();
}

void XmlConfigNode::FreeChildren()
{
    // Deleting a child runs this same function for its own children, so the whole subtree goes.
    for (auto& [key, child] : m_children)
        delete child;
    m_children.clear();
    m_attributes.clear();
}

XmlConfigReader::XmlConfigReader(std::string path) : m_path(std::move(path))
{
    m_loaded = Load();
    if (!m_loaded) std::fprintf(stderr, "3D view: cannot read the motor table %s\n", m_path.c_str());
}

XmlConfigReader::~XmlConfigReader()
{
    if (m_root && g_nXmlNodeCount > 0) {
        FreeTree();
    }
}

void XmlConfigReader::FreeTree()
{
    delete m_root;
    m_root = nullptr;
    m_current = nullptr;
}

namespace
{

std::string trimmed(const char* s)
{
    const char* ws = " \t\r\n";
    std::string line(s);
    size_t b = line.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    size_t e = line.find_last_not_of(ws);
    return line.substr(b, e - b + 1);
}

} // namespace

// A file with only blank, comment or declaration lines also loads successfully, but leaves the
// root null.
bool XmlConfigReader::Load()
{
    FreeTree();
    std::FILE* f = std::fopen(m_path.c_str(), "r");
    if (!f) return false;
    // Lines longer than the buffer arrive in pieces, each read as a line of its own.
    char buf[1000];
    while (std::fgets(buf, sizeof buf, f)) {
        std::string line = trimmed(buf);
        if (line.empty()) continue;
        if (!ParseLine(line)) {
            FreeTree();
            std::fclose(f);
            return false;
        }
    }
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) {
        FreeTree();
        return false;
    }
    // An element left open (a self-closing tag included) fails the load; the nodes read stay
    // until the reader is destroyed.
    return m_current == nullptr;
}

bool XmlConfigReader::ParseLine(const std::string& line)
{
    // Indexing the first character relies on Load having skipped empty lines.
    if (line[0] != '<') return false;
    if (line.size() > 1 && (line[1] == '!' || line[1] == '?')) return true;
    // The name in the end tag is not compared; it closes the innermost open element. Closing the
    // root sets the current node to null.
    if (line.size() > 1 && line[1] == '/') {
        if (!m_current) return false;
        m_current->SetCursor(0);
        m_current = m_current->parent();
        return true;
    }
    std::string rest = line.substr(1);
    // The name stops at a blank or '>', so start-tag attributes are dropped and "<Motor/>" yields
    // the name "Motor/".
    size_t nameEnd = rest.find_first_of(" \t>");
    std::string name = rest.substr(0, nameEnd);
    // A second '<' marks a one-line element. For "ID>7</ID>", '>' is at 2 and '<' at 4, so the
    // value is the one character between them.
    if (rest.find('<') != std::string::npos) {
        if (!m_current) return false;
        std::string value;
        size_t gt = rest.find('>');
        if (gt != std::string::npos) {
            size_t lt = rest.find('<', gt + 1);
            value = rest.substr(gt + 1, lt == std::string::npos ? std::string::npos : lt - gt - 1);
        }
        m_current->SetAttribute(name, value);
        return true;
    }
    if (!m_root) {
        m_root = new XmlConfigNode(name, nullptr);
        m_current = m_root;
    } else if (m_current) {
        m_current = m_current->AddChild(name);
    } else {
        // A second top-level element after the root was closed.
        return false;
    }
    return true;
}
