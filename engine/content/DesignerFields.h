#pragma once

namespace engine::content {

// What a component header needs to say that its .cpp declares the component's designer fields:
//   static void DeclareFields(engine::content::ComponentFields<Rigidbody> fields);
// (see ComponentFields.h; the type is named in one line of its layer's registration list).
template <class T>
class ComponentFields;

}  // namespace engine::content
