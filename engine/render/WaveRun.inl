// The screen wave's coordinates loop, written once for any vector width.
// Shaders.cpp includes this inside each width's target region, in a namespace
// of its own where `Lanes` names that width's vector operations:
//   kCount              lanes a vector
//   F, I, Mask          floats, 32-bit integers, a mask of lanes
//   Set, Load, Store    broadcast, aligned load and store of floats
//   Add, Sub, Mul, Min, Sqrt, Abs, SignOf, Or   lane for lane on floats
//   Less, Any, Select   compare, "any lane set", b where the mask is set else a
//   Truncate, StoreInts, First   floats to integers, unaligned store, lane 0
// Every lane's operations are those of the plain loop, in its order, so each
// width gives the same numbers to the bit.

// TurnFraction, SinTurn and CosTurn lane for lane, step for step.
ICEPOP_INLINE Lanes::F TurnFractionOf(Lanes::F x) {
    const Lanes::F magic = Lanes::Set(kRoundMagic);
    return Lanes::Sub(x, Lanes::Sub(Lanes::Add(x, magic), magic));
}
ICEPOP_INLINE Lanes::F TurnPolyOf(Lanes::F y) {
    const Lanes::F yy = Lanes::Mul(y, y);
    Lanes::F p = Lanes::Add(Lanes::Mul(Lanes::Set(kTurn9), yy), Lanes::Set(kTurn7));
    p = Lanes::Add(Lanes::Mul(p, yy), Lanes::Set(kTurn5));
    p = Lanes::Add(Lanes::Mul(p, yy), Lanes::Set(kTurn3));
    p = Lanes::Add(Lanes::Mul(p, yy), Lanes::Set(kTurn1));
    return Lanes::Mul(p, y);
}
ICEPOP_INLINE Lanes::F SinTurnOf(Lanes::F r) {
    const Lanes::F a = Lanes::Abs(r);
    const Lanes::F folded = Lanes::Min(a, Lanes::Sub(Lanes::Set(0.5f), a));
    return TurnPolyOf(Lanes::Or(folded, Lanes::SignOf(r)));
}
ICEPOP_INLINE Lanes::F CosTurnOf(Lanes::F r) { return TurnPolyOf(Lanes::Sub(Lanes::Set(0.25f), Lanes::Abs(r))); }

// us (and vs unless upright) to 16.16 texel coordinates U, V for m pixels;
// U and V hold the row before's for the lanes [guessFrom, guessTo).
// Swirl: 0 none, 1 within a quarter turn, 2 any. The work goes in passes
// over the chunk, each a short chain of operations: one long chain a step
// (root, turn, ripple, ripple) fills the processor's queues with operations
// waiting on each other, while short ones let it run many steps side by side.
template <int Swirl, bool Ripple, bool Flat>
struct WaveRun {
    static void Go(const WaveRowConstants& c, const float* us, const float* vs, int m, int32_t* U, int32_t* V,
                   int guessFrom, int guessTo) {
        using F = Lanes::F;
        constexpr int W = Lanes::kCount;
        const F half = Lanes::Set(0.5f), quarter = Lanes::Set(0.25f), one = Lanes::Set(1.0f);
        const F flatDv = Lanes::Sub(Lanes::Set(c.v), half);
        alignas(64) float X[kWaveChunk], UU[kWaveChunk], VV[kWaveChunk];
        bool turned[kWaveChunk / W] = {};
        auto offsets = [&](int i, F& du, F& dv) __attribute__((always_inline)) {
            du = Lanes::Sub(Lanes::Load(us + i), half);
            dv = Flat ? flatDv : Lanes::Sub(Lanes::Load(vs + i), half);
        };
        // The squared distance from the centre, and the lanes inside the swirl.
        auto insideOf = [&](F du, F dv, F& r2) __attribute__((always_inline)) {
            r2 = Lanes::Add(Lanes::Mul(du, du), Lanes::Mul(dv, dv));
            return Lanes::Less(r2, quarter);
        };
        if constexpr (Swirl != 0) {
            // The turn's angle where any lane lies inside the swirl.
            const F turns = Lanes::Set(c.w.swirlTurns);
            for (int i = 0; i < m; i += W) {
                F du, dv, r2;
                offsets(i, du, dv);
                if (!Lanes::Any(insideOf(du, dv, r2))) continue;
                turned[i / W] = true;
                const F r = Lanes::Sqrt(r2);
                const F k = Lanes::Sub(one, Lanes::Add(r, r));
                Lanes::Store(X + i, Lanes::Mul(Lanes::Mul(turns, k), k));
            }
        }
        // The turn itself.
        for (int i = 0; i < m; i += W) {
            F du, dv;
            offsets(i, du, dv);
            if constexpr (Swirl != 0) {
                if (turned[i / W]) {
                    F r2;
                    const Lanes::Mask inside = insideOf(du, dv, r2);
                    const F x = Lanes::Load(X + i);
                    F sn, cs;
                    if constexpr (Swirl == 1) {
                        // Within a quarter turn the rounding and the fold leave x as it is.
                        sn = TurnPolyOf(x);
                        cs = CosTurnOf(x);
                    } else {
                        const F f = TurnFractionOf(x);
                        sn = SinTurnOf(f);
                        cs = CosTurnOf(f);
                    }
                    const F ru = Lanes::Sub(Lanes::Mul(du, cs), Lanes::Mul(dv, sn));
                    const F rv = Lanes::Add(Lanes::Mul(du, sn), Lanes::Mul(dv, cs));
                    du = Lanes::Select(inside, du, ru);
                    dv = Lanes::Select(inside, dv, rv);
                }
            }
            Lanes::Store(UU + i, Lanes::Add(half, du));
            Lanes::Store(VV + i, Lanes::Add(half, dv));
        }
        const F amplitude = Lanes::Set(c.w.amplitude), phase = Lanes::Set(c.w.phase);
        if constexpr (Ripple) {
            // Across: by the sine of the row, or of each lane's turned row.
            const F rowRipple = Lanes::Set(c.rowShift);
            for (int i = 0; i < m; i += W) {
                const F uu = Lanes::Load(UU + i), vv = Lanes::Load(VV + i);
                F shift = rowRipple;
                if (!Flat || turned[i / W])
                    shift = Lanes::Mul(amplitude, SinTurnOf(TurnFractionOf(Lanes::Add(phase, Lanes::Add(vv, vv)))));
                Lanes::Store(UU + i, Lanes::Add(uu, shift));
            }
        }
        // Up and down by the cosine of each lane's column, and to 16.16 texels
        // (WaveFixed; the caller keeps the coordinates well inside 32 bits).
        const F scaleU = Lanes::Set(c.scaleU), scaleV = Lanes::Set(c.scaleV);
        const F offset = Lanes::Set(c.offset);
        for (int i = 0; i < m; i += W) {
            const F uu = Lanes::Load(UU + i);
            F vv = Lanes::Load(VV + i);
            if constexpr (Ripple) {
                const F cs = CosTurnOf(TurnFractionOf(Lanes::Add(phase, Lanes::Add(uu, uu))));
                vv = Lanes::Add(vv, Lanes::Mul(amplitude, cs));
            }
            const Lanes::I u = Lanes::Truncate(Lanes::Add(Lanes::Mul(uu, scaleU), offset));
            const Lanes::I v = Lanes::Truncate(Lanes::Add(Lanes::Mul(vv, scaleV), offset));
            if ((i & 15) == 0 && i >= guessFrom && i + 16 <= guessTo) {
                // The first lane's coordinates a few rows on, guessed from their step since the
                // row before (still in U and V), clamped as the samples are; that texel asked for.
                // Sixteen pixels' samples lie close together: one read ahead brings in what
                // the others need as well, for much less work than one a lane.
                WaveAskAhead(c, Lanes::First(u), U[i], Lanes::First(v), V[i]);
            }
            Lanes::StoreInts(U + i, u);
            Lanes::StoreInts(V + i, v);
        }
    }
};
