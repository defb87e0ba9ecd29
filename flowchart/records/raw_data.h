// The base of every flow-chart record: writes itself into a new array and reads itself back.
#pragma once

namespace qor::records
{

class CRawData
{
public:
    virtual ~CRawData() = default;
    // The record in a new array that the caller frees with delete[]; true.
    virtual bool GetRawData(char** data, unsigned* length) = 0;
    // Reads a record of `length` bytes. False, with the object unchanged, when the first word is not
    // `length` or any nested length or count does not fit in the record.
    virtual bool SetRawData(const char* data, int length) = 0;
};

} // namespace qor::records
