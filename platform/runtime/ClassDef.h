// How the platform defines its own classes. Products never include this: they
// reach platform classes by name and by message only.
//
//   ClassDef<UIView>("UIView", "UIResponder")
//       .method<&UIView::setHidden>("setHidden:")
//       .method<&UIView::layoutSubviews>("layoutSubviews")
//       .classMethod<&UIView::layerClass>("layerClass")
//       .ivar<&UIView::layer_>("_layer");
//
// Each method is entered through a thunk with the travelling signature (see
// Erase.h) and its encoding derived from the C++ signature, so a message sent
// with other types is refused rather than misread.
#pragma once

#include <string_view>
#include <type_traits>

#include "Runtime.h"

namespace rt {

// Defines a class, its metaclass and the factory that makes its C++ instances.
Class defineClass(std::string_view name, std::string_view superclass, Factory factory);
void defineMethod(Class cls, SEL sel, IMP imp, const char* types);
void defineIvar(Class cls, Ivar ivar);

template <auto F>
struct MethodThunk;

// A member function: `void UIView::setHidden(bool)`.
template <class C, class R, class... A, R (C::*F)(A...)>
struct MethodThunk<F> {
    using Sig = R(A...);
    static Erase<R> call(id self, SEL, Erase<A>... args) {
        if constexpr (std::is_void_v<R>) (static_cast<C*>(self)->*F)(unerase<A>(args)...);
        else return erase<R>((static_cast<C*>(self)->*F)(unerase<A>(args)...));
    }
};

template <class C, class R, class... A, R (C::*F)(A...) const>
struct MethodThunk<F> {
    using Sig = R(A...);
    static Erase<R> call(id self, SEL, Erase<A>... args) {
        if constexpr (std::is_void_v<R>) (static_cast<const C*>(self)->*F)(unerase<A>(args)...);
        else return erase<R>((static_cast<const C*>(self)->*F)(unerase<A>(args)...));
    }
};

// Free functions come in two forms: one that wants the receiver and selector,
// `id f(Foo* self, SEL cmd, id arg)`, and one that needs neither, as most
// class methods: `UIColor* redColor()`.
template <class... P>
struct WantsReceiver : std::false_type {};
template <class S, class... A>
    requires std::is_base_of_v<Object, S>
struct WantsReceiver<S*, SEL, A...> : std::true_type {};

template <auto F, bool receiver, class Fn>
struct FreeThunk;

template <auto F, class R, class S, class... A>
struct FreeThunk<F, true, R(S*, SEL, A...)> {
    using Sig = R(A...);
    static Erase<R> call(id self, SEL cmd, Erase<A>... args) {
        if constexpr (std::is_void_v<R>) F(static_cast<S*>(self), cmd, unerase<A>(args)...);
        else return erase<R>(F(static_cast<S*>(self), cmd, unerase<A>(args)...));
    }
};

template <auto F, class R, class... A>
struct FreeThunk<F, false, R(A...)> {
    using Sig = R(A...);
    static Erase<R> call(id, SEL, Erase<A>... args) {
        if constexpr (std::is_void_v<R>) F(unerase<A>(args)...);
        else return erase<R>(F(unerase<A>(args)...));
    }
};

template <class R, class... P, R (*F)(P...)>
struct MethodThunk<F> : FreeThunk<F, WantsReceiver<P...>::value, R(P...)> {};

// A fresh instance of a registered class, made in C++ and borrowed from the
// autorelease pool, as a convenience constructor's result is.
template <class T>
T* makeInstance(const char* className) {
    return static_cast<T*>(autorelease(allocInstance(lookUpClass(className))));
}

template <class T>
struct IvarTraits { static constexpr bool isObject = false; };
template <class T>
struct IvarTraits<Ref<T>> { static constexpr bool isObject = true; using Pointee = T; };

template <class C>
class ClassDef {
public:
    ClassDef(std::string_view name, std::string_view superclass)
        : cls_(defineClass(name, superclass, factory())) {}

    // Reopens a class already defined, as a category would.
    explicit ClassDef(Class existing) : cls_(existing) {}

    template <auto F>
    ClassDef& method(const char* sel) {
        using T = MethodThunk<F>;
        defineMethod(cls_, selector(sel), reinterpret_cast<IMP>(&T::call), methodTypes<typename T::Sig>());
        return *this;
    }

    template <auto F>
    ClassDef& classMethod(const char* sel) {
        using T = MethodThunk<F>;
        defineMethod(metaclassOf(cls_), selector(sel), reinterpret_cast<IMP>(&T::call),
                     methodTypes<typename T::Sig>());
        return *this;
    }

    // An instance variable reached by name: a Ref member is an object
    // variable, anything else is reached by address with its encoding.
    template <auto M>
    ClassDef& ivar(const char* name) {
        defineIvar(cls_, makeIvar<M>(name));
        return *this;
    }

    Class cls() const { return cls_; }
    operator Class() const { return cls_; }

private:
    static Factory factory() {
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
            return [] { return static_cast<Object*>(new C); };
        else
            return nullptr;
    }

    template <auto M>
    static Ivar makeIvar(const char* name);

    Class cls_;
};

template <class M>
struct MemberPointer;
template <class C, class T>
struct MemberPointer<T C::*> { using Owner = C; using Type = T; };

template <class C>
template <auto M>
Ivar ClassDef<C>::makeIvar(const char* name) {
    using Owner = typename MemberPointer<decltype(M)>::Owner;
    using T = typename MemberPointer<decltype(M)>::Type;
    Ivar ivar;
    ivar.name = name;
    ivar.address = [](Object* o) -> void* { return &(static_cast<Owner*>(o)->*M); };
    if constexpr (IvarTraits<T>::isObject) {
        ivar.types = internTypes(Encode<typename IvarTraits<T>::Pointee*>::get());
        ivar.readObject = [](Object* o, const Ivar&) -> id { return (static_cast<Owner*>(o)->*M).get(); };
        ivar.writeObject = [](Object* o, const Ivar&, id v) {
            (static_cast<Owner*>(o)->*M) = static_cast<typename IvarTraits<T>::Pointee*>(v);
        };
    } else {
        ivar.types = internTypes(Encode<T>::get());
    }
    return ivar;
}

}  // namespace rt
