"""The context-manager protocol shared by everything that holds a library resource."""

from __future__ import annotations

from types import TracebackType
from typing import Optional, TypeVar

_T = TypeVar("_T", bound="Closing")


class Closing:
    """``with`` support: leaving the block calls :meth:`close`."""

    def close(self) -> None:
        raise NotImplementedError

    def __enter__(self: _T) -> _T:
        return self

    def __exit__(
        self,
        kind: Optional[type[BaseException]],
        value: Optional[BaseException],
        traceback: Optional[TracebackType],
    ) -> None:
        self.close()


class ClosingOnCollection(Closing):
    """As :class:`Closing`, and closed when garbage-collected (never raising there)."""

    def __del__(self) -> None:
        try:
            self.close()
        except Exception:
            pass
