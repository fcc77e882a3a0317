/*
 * Returns an error entry by zero-based index, throwing ClientError for one outside the list.
 */
#include "platform/ado/Errors.h"

#include "platform/ado/ClientCodes.h"

namespace ado {

const Error &Errors::Item(int i) const {
    if (i < 0 || i >= Count())
        throw ClientError(codes::kItemNotFoundText);
    return items_[static_cast<std::size_t>(i)];
}

} // namespace ado
