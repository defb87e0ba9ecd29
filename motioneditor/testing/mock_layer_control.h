// GoogleMock mocks of the layer-control column's interfaces: what the column asks of the editor
// layout (ILayerControlEvent), what the tools strip asks of the column (LayerControlToolsEvent),
// the column itself (ILayerControl) and one row (IUILayerControl).
#pragma once

#include "motioneditor/interfaces/layer_control.h"

#include <QString>
#include <QWidget>

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

namespace qor::motion::testing
{

class MockILayerControlEvent : public ILayerControlEvent
{
public:
    MOCK_METHOD(void, GetMissingLayerTypes, (int**, int*), (override));
    MOCK_METHOD(QString, GetLayerName, (int), (override));
    MOCK_METHOD(void, AddLayer, (int), (override));
    MOCK_METHOD(void, DeleteLayer, (int), (override));
    MOCK_METHOD(void, SetTimeScale, (int), (override));
    MOCK_METHOD(int, GetTimeScale, (), (override));
    MOCK_METHOD(void, StartPlay, (int), (override));
    MOCK_METHOD(void, StopPlay, (), (override));
    MOCK_METHOD(void, ActivateLayer, (int), (override));
};

class MockLayerControlToolsEvent : public LayerControlToolsEvent
{
public:
    MOCK_METHOD(void, GetMissingLayerTypes, (int**, int*), (override));
    MOCK_METHOD(QString, GetLayerName, (int), (override));
    MOCK_METHOD(void, AddLayer, (int), (override));
};

// Release does not delete: the test owns the mock.
class MockILayerControl : public ILayerControl
{
public:
    MOCK_METHOD(bool, Create, (QWidget*, ILayerControlEvent*), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(bool, AddLayerControl, (int), (override));
    MOCK_METHOD(void, DeleteLayer, (int), (override));
    MOCK_METHOD(void, SetTimeScale, (int), (override));
    MOCK_METHOD(int, GetTimeScale, (), (override));
    MOCK_METHOD(QWidget*, GetCWnd, (), (override));
    MOCK_METHOD(void, RemoveAllLayerControls, (), (override));
    MOCK_METHOD(void, StartPlay, (int), (override));
    MOCK_METHOD(void, ActivateLayer, (int), (override));
    MOCK_METHOD(void, StopPlay, (), (override));
    MOCK_METHOD(void, OnPlayFinished, (int), (override));
};

// Release does not delete: the test owns the mock.
class MockIUILayerControl : public IUILayerControl
{
public:
    MOCK_METHOD(bool, Create, (QWidget*), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(int, GetType, (), (override));
    MOCK_METHOD(QWidget*, GetCWnd, (), (override));
    MOCK_METHOD(void, ResetPlayState, (), (override));
};

// An action for GetMissingLayerTypes that hands out the types as the editor layout does: a new[]
// array (null when there are none) that the caller delete[]s.
inline auto MissingLayerTypes(std::vector<int> types)
{
    return [types = std::move(types)](int** out, int* count) {
        *count = int(types.size());
        *out = nullptr;
        if (types.empty()) return;
        *out = new int[types.size()];
        std::copy(types.begin(), types.end(), *out);
    };
}

} // namespace qor::motion::testing
