// GoogleMock mocks of the embedded windows' interfaces and of the page's notifies.
#pragma once

#include "flowchart/flowcontrol/interfaces/logic_block.h"

#include <gmock/gmock.h>

namespace qor::flow::testing
{

// Because the methods use override, a signature changed in the interface stops the build here
// instead of leaving a mock that is no longer called.
class MockLogicBlockNotify : public IQORLogicBlockNotify
{
public:
    MOCK_METHOD(void, OnCasePortChanged, (int op, int nodeId, QString name, IQORLogicBlock* block),
                (override));
    MOCK_METHOD(void, OnCasePortTextChanged,
                (QString oldName, int nodeId, QString newName, IQORLogicBlock* block), (override));
    MOCK_METHOD(void, OnLogicDataChanged, (int nodeId, IQORLogicBlock* block), (override));
    MOCK_METHOD(void, OnLogicDataChanged2, (int nodeId, IQORLogicBlock* block), (override));
};

class MockVoiceBlockNotify : public IQORVoiceBlockNotify
{
public:
    MOCK_METHOD(void, OnVoiceDataChanged, (int nodeId, IQORVoiceBlock* block), (override));
};

// Without an action GoogleMock returns the default value of the return type: Create, GetData and
// SetData give false, GetCWnd gives null and GetKind gives 0. A test that needs a working block
// has to set these results.
class MockLogicBlock : public IQORLogicBlock
{
public:
    MOCK_METHOD(bool, Create, (QWidget * parent, IQORLogicBlockNotify* notify), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(QWidget*, GetCWnd, (), (override));
    MOCK_METHOD(int, GetKind, (), (override));
    // The default action writes neither *data nor *length, so a test that makes this return true
    // should fill both in its action.
    MOCK_METHOD(bool, GetData, (char** data, int* length), (override));
    MOCK_METHOD(bool, SetData, (const char* data, int length), (override));
    MOCK_METHOD(void, SetId, (int nodeId), (override));
};

class MockVoiceBlock : public IQORVoiceBlock
{
public:
    MOCK_METHOD(bool, Create, (QWidget * parent, IQORVoiceBlockNotify* notify), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(QWidget*, GetCWnd, (), (override));
    MOCK_METHOD(bool, GetData, (char** data, int* length), (override));
    MOCK_METHOD(bool, SetData, (const char* data, int length), (override));
    MOCK_METHOD(void, SetId, (int nodeId), (override));
    MOCK_METHOD(int, GetKind, (), (override));
};

} // namespace qor::flow::testing
