// The title's catalog and the store's products.
import * as api from '../api.js';
import { clear, h, heading, notice, table } from '../dom.js';

const pairs = (map) => Object.entries(map || {}).map(([code, amount]) => `${amount} ${code}`).join(', ');

export async function catalogPage({ page }) {
  clear(page, heading(1, 'Catalog'), h('p', {}, 'Loading…'));
  try {
    const c = await api.catalog();
    clear(page,
      h('section', { className: 'card', id: 'catalog' }, heading(1, `Catalog ${c.catalogVersion}`),
        table([
          { title: 'Item', className: 'id', cell: (i) => i.itemId },
          { title: 'Name', cell: (i) => i.displayName },
          { title: 'Tags', cell: (i) => (i.tags || []).join(', ') },
          { title: 'Prices', cell: (i) => pairs(i.prices) },
          { title: 'Grants', cell: (i) => pairs(i.bundled) },
        ], c.items || [], 'No items.', 'Catalog items')),
      h('section', { className: 'card', id: 'products' }, h('h2', {}, 'Store products'),
        table([
          { title: 'Product', className: 'id', cell: (p) => p.productId },
          { title: 'Kind', cell: (p) => p.type },
          { title: 'Price', className: 'num', cell: (p) => `${(p.price / 100).toFixed(2)} ${p.currency}` },
        ], c.products || [], 'No products.', 'Store products')));
  } catch (e) {
    clear(page, heading(1, 'Catalog'), notice(e.message, 'error'));
  }
}
