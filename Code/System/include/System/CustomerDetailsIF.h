#pragma once

#include <System/SystemExport.h>

#include <QString>

namespace dorvan {
namespace kel {
namespace system {

// Where a support upload takes the customer's name, company, e-mail address and telephone
// number from. Asked on every post.
class SYSTEM_EXPORT CustomerDetailsIF
{
public:
    virtual ~CustomerDetailsIF();

    virtual bool HasDetails() const = 0;
    virtual QString GetName() const = 0;
    virtual QString GetCompany() const = 0;
    virtual QString GetEmail() const = 0;
    virtual QString GetPhone() const = 0;
};

} // namespace system
} // namespace kel
} // namespace dorvan
