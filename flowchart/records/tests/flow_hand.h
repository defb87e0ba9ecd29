// Flow-chart records spelled out field by field, independent of the writers under test.
#pragma once

#include "motioneditor/records/tests/hand_bytes.h"

#include <vector>

namespace qor::records::testing
{

struct HandPort {
    int32_t id;
    uint8_t direction;
    uint32_t role;
    QString name;
};

// 62 bytes: total, id, direction, reserved, role, extra length 0, reserved, name[20].
inline QByteArray handPort(const HandPort& p)
{
    return Hand().u32(62).i32(p.id).u8(p.direction).u32(0).u32(p.role).u32(0).u8(0).text16(p.name, 20);
}

// A list record: total, count, then per element its length and bytes.
inline QByteArray handList(const std::vector<QByteArray>& elements)
{
    Hand body;
    body.u32(uint32_t(elements.size()));
    for (const auto& e : elements)
        body.u32(uint32_t(e.size())).raw(e);
    return Hand().u32(uint32_t(4 + body.size())).raw(body);
}

inline QByteArray handPortList(const std::vector<HandPort>& ports)
{
    std::vector<QByteArray> e;
    for (const auto& p : ports)
        e.push_back(handPort(p));
    return handList(e);
}

// The default ports of a new box: OnStart in 0, OnCancel in 1, OnStop out 2.
inline std::vector<HandPort> defaultPorts()
{
    return {{0, 0, 0, {}}, {1, 0, 1, {}}, {2, 1, 2, {}}};
}

struct HandBox {
    std::vector<HandPort> ports;
    int32_t x, y;
    QString name, description;
    int32_t nodeId, type, subPageId;
    QByteArray data;
};

inline QByteArray handBox(const HandBox& b)
{
    QByteArray ports = handPortList(b.ports);
    Hand body;
    body.u32(uint32_t(ports.size()))
        .raw(ports)
        .i32(b.x)
        .i32(b.y)
        .text16(b.name, 50)
        .text16(b.description, 50)
        .i32(b.nodeId)
        .i32(b.type)
        .i32(b.subPageId)
        .u32(uint32_t(b.data.size()))
        .raw(b.data);
    return Hand().u32(uint32_t(4 + body.size())).raw(body);
}

inline QByteArray handConnection(int32_t outNode, int32_t outPort, int32_t inNode, int32_t inPort)
{
    return Hand().u32(20).i32(outNode).i32(outPort).i32(inNode).i32(inPort);
}

inline QByteArray handPage(uint32_t id, const std::vector<HandPort>& ports,
                           const std::vector<QByteArray>& connections, const std::vector<QByteArray>& boxes)
{
    QByteArray p = handPortList(ports), c = handList(connections), b = handList(boxes);
    Hand body;
    body.u32(id).u32(uint32_t(p.size())).raw(p).u32(uint32_t(c.size())).raw(c).u32(uint32_t(b.size())).raw(b);
    return Hand().u32(uint32_t(4 + body.size())).raw(body);
}

inline QByteArray handChart(const std::vector<QByteArray>& pages)
{
    return handList(pages);
}

// A command box image: head, then the records each behind its length.
inline QByteArray handCommandBox(int32_t type, const std::vector<QByteArray>& records)
{
    Hand body;
    body.ascii("qor-customize").u32(1).i32(type);
    for (const auto& r : records)
        body.u32(uint32_t(r.size())).raw(r);
    return Hand().u32(uint32_t(4 + body.size())).raw(body);
}

} // namespace qor::records::testing
