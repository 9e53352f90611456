// The shared handles hostcore hands out, declared without their definition:
// a header that only names a handle (a parameter, a return type, a typedef)
// spares its includers the smart pointer's headers. A source that copies,
// tests or dereferences a handle includes <boost/shared_ptr.hpp> itself.
#pragma once

namespace boost {
template <class T>
class shared_ptr;
template <class T>
class weak_ptr;
}  // namespace boost
