// The motor table's line reader: one construct per line, start tags on lines of their own,
// one-line elements (tag, text, end tag) stored as attributes of the enclosing element.
// Not a general XML parser; the motor table is written for exactly this reader.
//
// Rules:
// - A reader lives for one read; it owns its nodes and frees them when destroyed.
// - The file is opened read-only and never written.
// - g_nXmlNodeCount counts the nodes alive in this library (each library that compiles this
//   source has its own counter).
#pragma once

#include <atomic>
#include <map>
#include <string>

extern std::atomic<int> g_nXmlNodeCount;

class XmlConfigNode
{
public:
    XmlConfigNode(std::string name, XmlConfigNode* parent);
    ~XmlConfigNode();
    XmlConfigNode(const XmlConfigNode&) = delete;
    XmlConfigNode& operator=(const XmlConfigNode&) = delete;

    const std::string& name() const { return m_name; }
    XmlConfigNode* parent() const { return m_parent; }
    int childCount() const { return int(m_children.size()); }

    // New child under the next insertion index; owned by this node.
    XmlConfigNode* AddChild(const std::string& name);
    // Children in file order: FirstChild, then NextChild until null.
    XmlConfigNode* FirstChild();
    XmlConfigNode* NextChild();

    // The value, or "" when the element has no such attribute.
    std::string GetAttribute(const std::string& name) const;
    void SetAttribute(const std::string& name, const std::string& value);
    const std::map<std::string, std::string>& attributes() const { return m_attributes; }

    // Cursor of this node and of every descendant back to 0.
    void ResetCursors();
    void SetCursor(int cursor) { m_cursor = cursor; }
    // Deletes every descendant and empties the children and attributes.
    void FreeChildren();

private:
    std::string m_name;
    int m_cursor = 0;
    XmlConfigNode* m_parent;
    std::map<int, XmlConfigNode*> m_children;
    std::map<std::string, std::string> m_attributes;
};

class XmlConfigReader
{
public:
    // Reads the file at once (UTF-8 path); prints whether it could be opened.
    explicit XmlConfigReader(std::string path);
    ~XmlConfigReader();
    XmlConfigReader(const XmlConfigReader&) = delete;
    XmlConfigReader& operator=(const XmlConfigReader&) = delete;

    // True when the whole file was read and every element closed.
    bool Load();
    bool loaded() const { return m_loaded; }
    // The root element, or null when the file could not be opened or parsed.
    XmlConfigNode* GetRoot() const { return m_root; }

private:
    bool ParseLine(const std::string& line);
    void FreeTree();

    std::string m_path;
    XmlConfigNode* m_root = nullptr;
    XmlConfigNode* m_current = nullptr;
    bool m_loaded = false;
};
